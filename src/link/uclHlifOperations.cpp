// Maintenance operations: clock, data clears, factory defaults, power off,
// pump and calibration.
#include "link/uclHlif.h"

#include "common/AppSettings.h"
#include "common/MessageCatalog.h"
#include "common/SharedFunctions.h"
#include "link/LinkFrame.h"

#include <QDateTime>
#include <QDeadlineTimer>

namespace {

constexpr int TextPowerOffStart = 5506;
constexpr int TextPowerOffFinished = 5507;
constexpr int TextCalibrationFailed = 5516;
constexpr int TextClearStart = 5556;
constexpr int TextClearFinished = 5557;
constexpr int TextClearFailed = 5558;
constexpr int TextUploadFailed = 5538;
constexpr int TextClockNoDate = 21401;
constexpr int TextClockCancelled = 21402;
constexpr int TextClockNoEcho = 21403;
constexpr int TextPowerOffConfirmed = 21404;
constexpr int TextPowerOffCancelled = 21405;
constexpr int TextPowerOffUnconfirmed = 21406;

// A factory default or a zero calibration that keeps answering "busy" is
// given up after this many completion checks (each follows a wait of a
// second or more); a real one ends long before.
constexpr int kMaxBusyChecks = 2000;
constexpr int kGasChannels = 5;
// Ticks of the link clock (100 ms each).
constexpr int kDefaultCheckTicks = 50;
constexpr int kZeroCheckTicks = 10;
constexpr int kPowerOffTicks = 50;
constexpr int kTicksPerSecond = 10;
// How long a data clear is followed while the instrument answers that it is
// still clearing: five minutes of the link clock. The instrument clears a
// full memory in about half a minute (the default wait of 300 ticks before
// the first check is meant to cover it; the simulator is as quick as it is
// told to be), so this is ten times that, and five times the longest wait the
// settings allow between two checks. Measured in time, not in checks: without
// a Delay line the checks follow one another as fast as the instrument
// answers, and any count of them runs out in seconds. A clear still running
// then is told as still running, never as silent.
constexpr qint64 kClearBoundTicks = 5 * 60 * kTicksPerSecond;
// The same bound on the wall clock, behind the link clock's, as behind every
// wait of the link: twice as long, and the slack of a slow machine.
constexpr qint64 kClearBoundMs = kClearBoundTicks * 100 * 2 + 5000;

// One character per gas channel; anything else could change the command.
bool validGasFlag(const QString& flag)
{
    if (flag.isEmpty() || flag.size() > kGasChannels)
        return false;
    for (const QChar c : flag) {
        if (c.unicode() < 32 || c.unicode() > 126 || c == QLatin1Char(','))
            return false;
    }
    return true;
}

// The instrument answered the clear's command and did not accept it.
bool refusedBy(const QByteArray& reply, const QByteArray& code)
{
    return reply.size() > 10 && reply.mid(5, 4) == code && reply.at(10) != LinkFrame::ACK;
}

bool resultIsZero(const QString& result, int index)
{
    return result.size() == kGasChannels && index >= 0 && index < kGasChannels && result.at(index) == QLatin1Char('0');
}

} // namespace

bool uclHlif::SetDateTime(const QDateTime& vData)
{
    if (!vData.isValid()) {
        writeSerialLog(modMain::LoadResText(TextClockNoDate));
        return false;
    }
    tickCount_ = 0;
    const QByteArray stamp = vData.toString(QStringLiteral("yyMMddHHmmss")).toLatin1();
    if (Exchange("HC,W," + stamp, StatusWrite))
        return true;
    // The upload's failure line closes the clock set too: the option page
    // logged the upload's start line before it.
    writeSerialLog(modMain::LoadResText(status_ == StatusCancelled ? TextClockCancelled : TextClockNoEcho));
    writeSerialLog(modMain::LoadResText(TextUploadFailed, {modMain::GeneralDateNow()}));
    return false;
}

bool uclHlif::dataClear(const QByteArray& code)
{
    clearUnconfirmed_ = false;
    clearRefused_ = false;
    clearStillRunning_ = false;
    // A stop is never cleared here: the erase must not follow it.
    if (refuseWhenStopping(code + ",W,"))
        return false;
    cancel_ = false;
    writeSerialLog(modMain::LoadResText(TextClearStart));
    // Emptied, so that afterwards they tell whether the command left and what
    // the instrument said to it.
    lastFrame_.clear();
    lastReply_.clear();
    bool done = false;
    // The instrument said it clears (it took the command, then answered
    // "busy") and was not heard to fall silent since.
    bool stillClearing = false;
    const bool accepted = Exchange(code + ",W,", StatusWrite);
    if (accepted) {
        ackFlag_ = false;
        stillClearing = true;
        const qint64 start = clockTicks_;
        const QDeadlineTimer wallBound(kClearBoundMs);
        clearTold_ = {-1, -1};
        // Bounded as the settings file bounds it; 0 checks again as soon as
        // each answer has come.
        const int delay = qBound(0, int(AppSettings().Delay), int(LinkSettingBounds::MaxDelay));
        for (;;) {
            waitBeforeClearCheck(start, delay);
            const qint64 ran = clockTicks_ - start;
            // A Cancel stops the checks (an answer would be dropped anyway);
            // the instrument's last word was that it clears.
            if (cancel_) {
                writeSerialLog(QStringLiteral("Data clear check cancelled after %1 s.").arg(ran / kTicksPerSecond));
                break;
            }
            tellClearRunning(start, 0);
            if (!Exchange(code + ",C,", StatusWrite)) {
                // Unanswered or refused, the instrument is silent or lost. A
                // check cancelled or never sent (the program stopping) says
                // nothing new of it.
                stillClearing = status_ == StatusCancelled;
                break;
            }
            if (ackFlag_) {
                done = true;
                stillClearing = false;
                break;
            }
            if (clockTicks_ - start >= kClearBoundTicks || wallBound.hasExpired()) {
                writeSerialLog(QStringLiteral("Data clear still busy after %1 s: no longer checked.")
                                   .arg((clockTicks_ - start) / kTicksPerSecond));
                break;
            }
        }
    }
    // A command that left may have been carried out, answered or not (its
    // answer lost, or the checks after it): only one never sent or refused
    // by the instrument keeps the memory for sure.
    clearRefused_ = !accepted && !lastFrame_.isEmpty() && refusedBy(lastReply_, code + ",W");
    clearStillRunning_ = stillClearing;
    clearUnconfirmed_ = !done && !stillClearing && (accepted || (!lastFrame_.isEmpty() && !clearRefused_));
    writeSerialLog(modMain::LoadResText(done ? TextClearFinished : TextClearFailed));
    if (clearStillRunning_)
        writeSerialLog(QStringLiteral("--- Data clear not confirmed: the instrument is still clearing its memory ---"));
    if (clearUnconfirmed_)
        writeSerialLog(QStringLiteral("--- Data clear not confirmed: the instrument's memory may be erased ---"));
    return done;
}

void uclHlif::waitBeforeClearCheck(qint64 clearStart, int ticks)
{
    // A wait shorter than a second has no seconds to count down: the checks
    // then follow one another, and only the time the clear has run is told.
    const bool countdown = ticks >= kTicksPerSecond;
    // One tick at a time: the window is told each second the clear runs,
    // whatever the wait's phase against the clear's start.
    for (int left = ticks; left > 0 && !cancel_ && !stopRequested_; --left) {
        tellClearRunning(clearStart, countdown ? left : 0);
        WaitTicks(1);
    }
}

void uclHlif::tellClearRunning(qint64 clearStart, int ticksToCheck)
{
    const int toCheck = (ticksToCheck + kTicksPerSecond - 1) / kTicksPerSecond;
    const std::pair<int, int> told{int((clockTicks_ - clearStart) / kTicksPerSecond), toCheck};
    if (told == clearTold_)
        return;
    clearTold_ = told;
    emit ClearWaiting(told.first, told.second);
}

bool uclHlif::BodyDataClear()
{
    return dataClear("XC");
}

bool uclHlif::PowerDataClear()
{
    return dataClear("XY");
}

bool uclHlif::DefaultInstrument()
{
    if (refuseWhenStopping("UX,W,"))
        return false;
    cancel_ = false;
    bool done = false;
    if (Exchange("UX,W,", StatusWrite)) {
        ackFlag_ = false;
        for (int check = 0; check < kMaxBusyChecks && !cancel_; ++check) {
            // Five seconds of the link clock: elapsed time, not the time of day.
            WaitTicks(kDefaultCheckTicks);
            if (!Exchange("UX,C,", StatusRead))
                break;
            if (ackFlag_) {
                done = true;
                break;
            }
        }
    }
    writeSerialLog(done ? QStringLiteral("--- Factory Default Finished ---")
                        : QStringLiteral("--- Factory Default Failed ---"));
    return done;
}

bool uclHlif::BodyPowerOff()
{
    // Stopping: the instrument stays on and the ports as they are.
    if (refuseWhenStopping("RO,W,"))
        return false;
    // An operator's Cancel of the run before it (the automatic mode powers
    // off after a cancelled download too) is not meant for the switch-off:
    // left set, it would drop the instrument's answer.
    cancel_ = false;
    writeSerialLog(modMain::LoadResText(TextPowerOffStart));
    const bool answered = Exchange("RO,W,", StatusWrite);
    if (answered)
        writeSerialLog(modMain::LoadResText(TextPowerOffConfirmed));
    else if (status_ == StatusCancelled)
        writeSerialLog(modMain::LoadResText(TextPowerOffCancelled));
    else
        writeSerialLog(modMain::LoadResText(TextPowerOffUnconfirmed));
    if (serial_->PortOpen())
        serial_->setPortOpen(false);
    // Its own close: no converter was pulled. The host opens it again.
    portClosedOnPurpose_ = true;
    infrared_->setPortOpen(false);
    WaitTicks(kPowerOffTicks);
    linkState_ = StateNone;
    status_ = StatusIdle;
    if (!serialComm_)
        infrared_->setPortOpen(true);
    writeSerialLog(modMain::LoadResText(TextPowerOffFinished));
    return answered;
}

bool uclHlif::SetPump(bool Values)
{
    return Exchange(Values ? "BP,W,1" : "BP,W,0", StatusWrite);
}

bool uclHlif::ZeroCal(const QString& GasFlag)
{
    if (!validGasFlag(GasFlag)) {
        writeSerialLog(QStringLiteral("Zero calibration refused: gas flags \"%1\".").arg(GasFlag.toHtmlEscaped()));
        return false;
    }
    if (refuseWhenStopping("SZ,W,"))
        return false;
    cancel_ = false;
    if (!Exchange("SZ,W," + GasFlag.toLatin1(), StatusWrite)) {
        writeSerialLog(modMain::LoadResText(TextCalibrationFailed, {modMain::GeneralDateNow()}));
        return false;
    }
    for (int check = 0; check < kMaxBusyChecks && !cancel_; ++check) {
        WaitTicks(kZeroCheckTicks);
        if (!Exchange("SZ,C,", StatusWrite))
            return false;
        if (zeroResult_.size() == kGasChannels)
            return true;
    }
    writeSerialLog(QStringLiteral("Zero calibration not finished."));
    return false;
}

bool uclHlif::SpanCal(const QString& GasFlag)
{
    if (validGasFlag(GasFlag) && Exchange("S1,W," + GasFlag.toLatin1(), StatusWrite))
        return true;
    writeSerialLog(modMain::LoadResText(TextCalibrationFailed, {modMain::GeneralDateNow()}));
    return false;
}

bool uclHlif::ZeroStatus(int IndexNo) const
{
    return resultIsZero(zeroResult_, IndexNo);
}

bool uclHlif::SpanStatus(int IndexNo) const
{
    return resultIsZero(spanResult_, IndexNo);
}
