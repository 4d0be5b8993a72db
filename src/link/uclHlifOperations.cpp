// Maintenance operations: clock, data clears, factory defaults, power off,
// pump and calibration.
#include "link/uclHlif.h"

#include "common/AppSettings.h"
#include "common/MessageCatalog.h"
#include "common/SharedFunctions.h"
#include "link/LinkFrame.h"
#include "link/SerialLog.h"
#include "link/WriteCodes.h"

#include <QDateTime>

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

// The codes the operations below write with, each named once and listed
// once below, so that the rules every write must meet (which of them may be
// sent twice) meet each of them.
namespace Code {
constexpr char Clock[] = "HC";
constexpr char BodyClear[] = "XC";
constexpr char PowerClear[] = "XY";
constexpr char Defaults[] = "UX";
constexpr char PowerOff[] = "RO";
constexpr char Pump[] = "BP";
constexpr char Zero[] = "SZ";
constexpr char Span[] = "S1";
} // namespace Code
constexpr const char* kCodes[] = {Code::Clock,    Code::BodyClear, Code::PowerClear, Code::Defaults,
                                  Code::PowerOff, Code::Pump,      Code::Zero,       Code::Span};

QByteArray writeOf(const char* code)
{
    return QByteArray(code) + ",W,";
}

QByteArray checkOf(const char* code)
{
    return QByteArray(code) + ",C,";
}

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

// The serial log's words for a clear that was not confirmed; empty for one
// that was, or that was never sent or refused (its own lines say so).
QString notConfirmedWhy(ClearEnd end)
{
    switch (end) {
    case ClearEnd::Unanswered:
        return QStringLiteral("no answer said the clear was taken: the instrument's memory may be erased, and the "
                              "clear may still run");
    case ClearEnd::Stopped:
        return QStringLiteral("the program stopped before the instrument answered the clear: its memory may be "
                              "erased, and the clear may still run");
    case ClearEnd::Busy:
        return QStringLiteral("the instrument is still clearing its memory");
    case ClearEnd::FellSilent:
        return QStringLiteral("the instrument stopped answering while it cleared its memory");
    case ClearEnd::Unchecked:
        return QStringLiteral("the instrument took the clear, and no completion check was answered");
    case ClearEnd::LineLost:
        return QStringLiteral("the instrument's line was lost while it cleared its memory");
    // The link's own ends stop above; these the download's read-back gives.
    case ClearEnd::OtherAnswered:
    case ClearEnd::NotDone:
    case ClearEnd::NotShown:
    case ClearEnd::NotSent:
    case ClearEnd::NothingToClear:
    case ClearEnd::Refused:
    case ClearEnd::Confirmed:
        break;
    }
    return {};
}

bool resultIsZero(const QString& result, int index)
{
    return result.size() == kGasChannels && index >= 0 && index < kGasChannels && result.at(index) == QLatin1Char('0');
}

} // namespace

QList<QByteArray> WriteCodes::operations()
{
    QList<QByteArray> codes;
    for (const char* code : kCodes)
        codes << code;
    return codes;
}

bool uclHlif::SetDateTime(const QDateTime& vData)
{
    if (!vData.isValid()) {
        SerialLog::writeLine(modMain::LoadResText(TextClockNoDate));
        return false;
    }
    transport_.restartTickCount();
    const QByteArray stamp = vData.toString(QStringLiteral("yyMMddHHmmss")).toLatin1();
    if (Exchange(writeOf(Code::Clock) + stamp, StatusWrite))
        return true;
    // The upload's failure line closes the clock set too: the option page
    // logged the upload's start line before it.
    SerialLog::writeLine(
        modMain::LoadResText(transport_.Status() == StatusCancelled ? TextClockCancelled : TextClockNoEcho));
    SerialLog::writeLine(modMain::LoadResText(TextUploadFailed, {modMain::GeneralDateNow()}));
    return false;
}

bool uclHlif::dataClear(const QByteArray& code)
{
    clearFollow_.reset();
    // A stop is never cleared here: the erase must not follow it.
    if (transport_.refuseWhenStopping(code + ",W,"))
        return false;
    transport_.setCancel(false);
    SerialLog::writeLine(modMain::LoadResText(TextClearStart));
    // Emptied, so that afterwards they tell whether the command left and what
    // the instrument said to it.
    transport_.forgetLastFrame();
    lastReply_.clear();
    const bool accepted = Exchange(code + ",W,", StatusWrite);
    const bool sent = !transport_.lastFrame().isEmpty();
    // A stop (or a Cancel) while the answer was on its way ends the wait for
    // it: the instrument was not silent, and nothing more is sent.
    const bool abandoned = !accepted && sent && (transport_.StopRequested() || transport_.Status() == StatusCancelled);
    if (abandoned) {
        SerialLog::writeLine(QStringLiteral("<<< %1,W answer not awaited: the program stopped waiting for it >>>")
                                 .arg(QString::fromLatin1(code)));
        clearFollow_.answerAbandoned();
    }
    // An answer spoilt on the line, or lost on it, says nothing of whether
    // the instrument took the command: it heard it, perhaps, and may be
    // clearing. Asking for the answer again means sending the command again,
    // a second erase, so the command is never resent; the completion checks
    // only ask how the clear stands, and their answers tell what the
    // instrument made of it. Only a refusal keeps the memory for sure, and an
    // instrument gone answers no check.
    const bool missed = !accepted && sent && !abandoned && !instrumentGone() && !refusedBy(lastReply_, code + ",W");
    if (accepted || missed) {
        ackFlag_ = false;
        // Bounded as the settings file bounds it; 0 (no Delay line) waits a
        // second between checks (ClearFollow).
        const int checkWait = qBound(0, int(AppSettings().Delay), int(LinkSettingBounds::MaxDelay));
        if (accepted) {
            clearFollow_.taken(checkWait);
        } else {
            SerialLog::writeLine(
                QStringLiteral("<<< answer to %1,W %2: not sent again, the completion checks tell how the "
                               "clear stands >>>")
                    .arg(QString::fromLatin1(code),
                         transport_.answerSpoilt() ? QStringLiteral("spoilt") : QStringLiteral("not come in time")));
            clearFollow_.answerMissed(checkWait);
        }
        const ClearFollow::Tell tell = [this](int secondsRunning, int secondsToCheck) {
            emit ClearWaiting(secondsRunning, secondsToCheck);
        };
        using Check = ClearFollow::Check;
        const ClearFollow::Checks checks{
            .waitGoesOn = [this] { return !transport_.Cancel() && !transport_.StopRequested() && !instrumentGone(); },
            .cancelled = [this] { return transport_.Cancel(); },
            .waitTick = [this] { WaitTicks(1); },
            .check =
                [this, &code] {
                    if (!Exchange(code + ",C,", StatusWrite))
                        return instrumentGone()                                                    ? Check::LineLost
                            : transport_.StopRequested() || transport_.Status() == StatusCancelled ? Check::NotSent
                                                                                                   : Check::Unanswered;
                    return ackFlag_ ? Check::Finished : Check::Busy;
                },
        };
        switch (clearFollow_.followChecks(checks, tell)) {
        case ClearFollow::ChecksEnd::Cancelled:
            SerialLog::writeLine(
                QStringLiteral("Data clear check cancelled after %1 s.").arg(clearFollow_.secondsRun()));
            break;
        case ClearFollow::ChecksEnd::RunOut:
            SerialLog::writeLine(
                QStringLiteral("Data clear still busy after %1 s: no longer checked.").arg(clearFollow_.secondsRun()));
            break;
        case ClearFollow::ChecksEnd::ByCheck:
            break;
        }
    }
    clearFollow_.settle(sent, refusedBy(lastReply_, code + ",W"));
    const bool done = clearFollow_.confirmed();
    SerialLog::writeLine(modMain::LoadResText(done ? TextClearFinished : TextClearFailed));
    if (const QString why = notConfirmedWhy(clearFollow_.end()); !why.isEmpty())
        SerialLog::writeLine(QStringLiteral("--- Data clear not confirmed: %1 ---").arg(why));
    return done;
}

bool uclHlif::BodyDataClear()
{
    return dataClear(Code::BodyClear);
}

bool uclHlif::PowerDataClear()
{
    return dataClear(Code::PowerClear);
}

bool uclHlif::DefaultInstrument()
{
    if (transport_.refuseWhenStopping(writeOf(Code::Defaults)))
        return false;
    transport_.setCancel(false);
    bool done = false;
    if (Exchange(writeOf(Code::Defaults), StatusWrite)) {
        ackFlag_ = false;
        for (int check = 0; check < kMaxBusyChecks && !transport_.Cancel(); ++check) {
            // Five seconds of the link clock: elapsed time, not the time of day.
            WaitTicks(kDefaultCheckTicks);
            if (!Exchange(checkOf(Code::Defaults), StatusRead))
                break;
            if (ackFlag_) {
                done = true;
                break;
            }
        }
    }
    SerialLog::writeLine(done ? QStringLiteral("--- Factory Default Finished ---")
                              : QStringLiteral("--- Factory Default Failed ---"));
    return done;
}

bool uclHlif::BodyPowerOff()
{
    // Stopping: the instrument stays on and the ports as they are.
    if (transport_.refuseWhenStopping(writeOf(Code::PowerOff)))
        return false;
    // An operator's Cancel of the run before it (the automatic mode powers
    // off after a cancelled download too) is not meant for the switch-off:
    // left set, it would drop the instrument's answer.
    transport_.setCancel(false);
    SerialLog::writeLine(modMain::LoadResText(TextPowerOffStart));
    const bool answered = Exchange(writeOf(Code::PowerOff), StatusWrite);
    // Only the instrument's answer says it went off: its silence since is
    // then the program's doing, not a fault, until a probe is answered again.
    if (answered) {
        presence_.switchedOff(connectionNumber_);
        SerialLog::writeLine(modMain::LoadResText(TextPowerOffConfirmed));
    } else if (transport_.Status() == StatusCancelled) {
        SerialLog::writeLine(modMain::LoadResText(TextPowerOffCancelled));
    } else {
        SerialLog::writeLine(modMain::LoadResText(TextPowerOffUnconfirmed));
    }
    PortControl* serial = transport_.serialPort();
    if (serial->PortOpen())
        serial->setPortOpen(false);
    // Its own close: no converter was pulled. The host opens it again.
    portClosedOnPurpose_ = true;
    transport_.infraredPort()->setPortOpen(false);
    WaitTicks(kPowerOffTicks);
    linkState_ = StateNone;
    probeUntilAnswered_ = false;
    transport_.setStatus(StatusIdle);
    if (!transport_.SerialComm())
        transport_.infraredPort()->setPortOpen(true);
    SerialLog::writeLine(modMain::LoadResText(TextPowerOffFinished));
    return answered;
}

bool uclHlif::SetPump(bool Values)
{
    return Exchange(writeOf(Code::Pump) + (Values ? "1" : "0"), StatusWrite);
}

bool uclHlif::ZeroCal(const QString& GasFlag)
{
    if (!validGasFlag(GasFlag)) {
        SerialLog::writeLine(
            QStringLiteral("Zero calibration refused: gas flags \"%1\".").arg(GasFlag.toHtmlEscaped()));
        return false;
    }
    if (transport_.refuseWhenStopping(writeOf(Code::Zero)))
        return false;
    transport_.setCancel(false);
    if (!Exchange(writeOf(Code::Zero) + GasFlag.toLatin1(), StatusWrite)) {
        SerialLog::writeLine(modMain::LoadResText(TextCalibrationFailed, {modMain::GeneralDateNow()}));
        return false;
    }
    for (int check = 0; check < kMaxBusyChecks && !transport_.Cancel(); ++check) {
        WaitTicks(kZeroCheckTicks);
        if (!Exchange(checkOf(Code::Zero), StatusWrite))
            return false;
        if (zeroResult_.size() == kGasChannels)
            return true;
    }
    SerialLog::writeLine(QStringLiteral("Zero calibration not finished."));
    return false;
}

bool uclHlif::SpanCal(const QString& GasFlag)
{
    if (validGasFlag(GasFlag) && Exchange(writeOf(Code::Span) + GasFlag.toLatin1(), StatusWrite))
        return true;
    SerialLog::writeLine(modMain::LoadResText(TextCalibrationFailed, {modMain::GeneralDateNow()}));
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
