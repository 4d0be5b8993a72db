#pragma once
// The calibration frame's adjustments of the connected instrument: zero of
// the gas channels and span of the selected gas. Neither can be cancelled;
// the live readings pause while one runs.
#include <QString>

#include <array>
#include <functional>

class DownloadPageView;
class LinkOperations;
class clsInstrument;

class CalibrationCommands {
public:
    CalibrationCommands(LinkOperations& link, DownloadPageView& view, clsInstrument& instrument,
                        const std::array<float, 4>& currentReadings);

    // The frame's three buttons, off while an adjustment runs.
    std::function<void(bool)> setButtonsEnabled = [](bool) {};

    // The result text (one line per reported gas), or empty when the
    // adjustment itself failed or was not started because the model was not
    // read since the instrument connected. Also shown as the result message.
    QString Zero();
    // `gas0Selected`: the selection box of the grid's first gas row.
    QString Span(bool gas0Selected);

private:
    // False (and the operator told) when the model was not read in the
    // link's present connection.
    bool modelOfThisConnection() const;
    // Just before the adjustment (the live readings stopped): the instrument
    // answering is the one the model was read from. Otherwise the progress
    // window closes, the operator is told and the model read anew; false.
    bool sameInstrument();
    QString resultLine(int gas, bool adjusted) const;
    void begin(int opState, int titleId);
    void end();

    LinkOperations& link_;
    DownloadPageView& view_;
    clsInstrument& instrument_;
    const std::array<float, 4>& readings_;
};
