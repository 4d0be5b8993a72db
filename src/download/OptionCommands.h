#pragma once
// The option page's commands on the connected instrument: Update (checks the
// edited values, then uploads every changed setting) and Date/Time Set (the
// instrument's clock to the PC's). The completion message appears only when
// the instrument accepted what was sent; a refused or unanswered write closes
// the step as failed.
#include <QDateTime>
#include <QString>

#include <functional>

class DownloadPageView;
class LinkOperations;
class clsInstrument;

class OptionCommands {
public:
    OptionCommands(LinkOperations& link, DownloadPageView& view, clsInstrument& instrument);
    // The checks hold on to this object.
    OptionCommands(const OptionCommands&) = delete;
    OptionCommands& operator=(const OptionCommands&) = delete;

    // Checks of the option page for gas slot 0 (true: in order / acceptable);
    // the model's own checks unless a caller replaces them.
    std::function<bool(int gas)> CheckAlarmOrder;
    std::function<bool(int gas, float value)> CheckAutoCalRange;

    // True when the instrument accepted the changed settings.
    bool Update();
    // True when the instrument accepted the time.
    bool DateTimeSet();
    // The PC clock the instrument's clock is set to.
    std::function<QDateTime()> Clock = [] { return QDateTime::currentDateTime(); };

private:
    enum class Outcome { Accepted, NothingSent, Failed };

    void openProgress();
    void finish(Outcome outcome);

    LinkOperations& link_;
    DownloadPageView& view_;
    clsInstrument& instrument_;
};
