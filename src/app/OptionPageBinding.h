#pragma once
// Ties the option page's command buttons to the instrument: cmdOption(0..3)
// (Update, Date/Time Set, Calibration, Default Set) and the calibration
// frame's cmdCal(0..2) (Zero, Span, Exit Calibration). While the
// calibration frame is open the option buttons are hidden and the side
// buttons disabled, so the operator leaves only through Exit Calibration.
#include "download/CalibrationCommands.h"
#include "download/OptionCommands.h"

#include <QObject>

class DownloadPageView;
class LinkOperations;
class frmMain;

class OptionPageBinding : public QObject {
    Q_OBJECT
public:
    // `link` and `view` must outlive the binding.
    OptionPageBinding(frmMain& window, LinkOperations& link, DownloadPageView& view, QObject* parent = nullptr);

    // One handler per button array; an index outside it does nothing.
    void cmdOption_Click(int index);
    void cmdCal_Click(int index);

    OptionCommands& Options() { return options_; }
    CalibrationCommands& Calibration() { return calibration_; }

    // The calibration grid (the window's own fill).
    static void FillCalibrationGrid(frmMain& window);
    // The selection of gas slot 0: true unless its box in the grid is
    // unticked.
    static bool Gas0Selected(const frmMain& window);

private:
    void openCalibration();
    void exitCalibration();
    void setCalButtonsEnabled(bool enabled);

    frmMain& window_;
    LinkOperations& link_;
    OptionCommands options_;
    CalibrationCommands calibration_;
};
