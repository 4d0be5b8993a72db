#include "link/uclHlif.h"

#include "common/Globals.h"
#include "common/MessageCatalog.h"
#include "common/SharedFunctions.h"
#include "link/LinkFrame.h"
#include "link/SerialLog.h"
#include "model/clsInstrument.h"
#include "platform/IrdaPortControl.h"
#include "platform/QTimerTickSource.h"
#include "platform/SerialPortControl.h"

#include <QFile>

#include <utility>

namespace {

// Texts of the serial log.
constexpr int TextConnectStarted = 5512;
constexpr int TextNoResponse = 5405;
// The probes of an instrument that answered the program's power off were not
// answered: the serial log says so, the log box nothing.
constexpr int TextSwitchedOffSilent = 22780;
constexpr int TextReadingTimeout = 5560;
// The instrument left its live readings unanswered: taken as gone.
constexpr int TextReadingsUnanswered = 21752;
constexpr int TextIrConnected = 5550;

} // namespace

uclHlif::uclHlif(QObject* parent)
    : uclHlif(std::make_unique<SerialPortControl>(), std::unique_ptr<PortControl>(IrdaPortControl::fromEnvironment()),
              std::make_unique<QTimerTickSource>(), parent)
{
}

uclHlif::uclHlif(std::unique_ptr<PortControl> serial, std::unique_ptr<PortControl> infrared,
                 std::unique_ptr<TickSource> ticks, QObject* parent)
    : QObject(parent)
    , transport_(std::move(serial), std::move(infrared), std::move(ticks), *this)
    , scratchModel_(std::make_unique<clsInstrument>())
{
    connect(transport_.tickSource(), &TickSource::readingTick, this, &uclHlif::onReadingTick);
    connect(&transport_, &HlifTransport::StsTransmit, this, &uclHlif::StsTransmit);
    connect(&transport_, &HlifTransport::StsIdle, this, &uclHlif::StsIdle);
    connect(&transport_, &HlifTransport::ConnectRetry, this, &uclHlif::ConnectRetry);
    connect(&transport_, &HlifTransport::IrDAError, this, &uclHlif::IrDAError);
    transport_.Initialise();
}

uclHlif::~uclHlif()
{
    SerialLog::endRepeats();
}

// ---------------------------------------------------------------------------
// What the transport asks

void uclHlif::unaskedBytes(qsizetype count, bool dropped)
{
    // Between a whole block and the next request the instrument owes nothing,
    // nor from the end of a copy until its clear: bytes there are an answer
    // out of its place, and the blocks around them may hold another block's
    // bytes.
    if (const QString why = copy_.unaskedBytes(count); !why.isEmpty())
        doubtCopy(why);
    // Once reads in step have asked for anything, every byte they did not
    // ask for is out of its place.
    if (dropped && stepRead_.running && stepRead_.requested)
        stepRead_.outOfStep = true;
}

void uclHlif::clockStep()
{
    clearFollow_.tick();
    if (linkState_ == StateConnecting)
        connectStep();
    else if (linkState_ == StateConnected || transport_.exchangePending())
        transport_.replyTimeoutStep(); // also unconnected: no wait may hang on a lost link
}

void uclHlif::lineEvent(int eventCode)
{
    switch (eventCode) {
    case PortControl::CtsChanged:
    case PortControl::DsrChanged:
        onLineChange();
        break;
    case PortControl::IrConnected:
        if (linkState_ != StateNone)
            return;
        SerialLog::writeLine(modMain::LoadResText(TextIrConnected, {modMain::GeneralDateNow()}));
        presence_.back();
        transport_.takeReceived();
        transport_.restartTickCount();
        probeAnew();
        break;
    case PortControl::IrOutOfRange:
        // The device that leaves the beam may not be the one that comes back:
        // the next one is found by a probe of its own, a new connection.
        // While the serial channel is in use the beam is not the link's line.
        // Asked by the channel chosen, not by the adapter's device: an
        // adapter unplugged takes its device with it, and the instrument
        // behind it is gone all the same.
        if (transport_.SerialComm())
            return;
        SerialLog::writeLine(QStringLiteral("<<< infrared remote side out of range >>>"));
        loseInstrument();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------
// Connection

void uclHlif::connectStep()
{
    if (transport_.StopRequested() || operationDepth_ > 0)
        return;
    if (transport_.Status() != StatusRead) {
        SerialLog::writeLine(modMain::LoadResText(TextConnectStarted));
        // Looking for an instrument left clearing, the probes go on: it
        // answers again only once it has finished, minutes later perhaps.
        if (transport_.retryCount() >= transport_.Retry() && probeUntilAnswered_)
            transport_.setRetryCount(0);
        // The instrument the program itself switched off answers no probe
        // until it is switched on again: its silence is what was asked for,
        // so neither the retries nor the giving up are told as a fault of
        // port, cable or power. The next instrument that answers ends it.
        const bool switchedOff = presence_.switchedOffIn(connectionNumber_);
        if (transport_.retryCount() < transport_.Retry()) {
            transport_.setRetryCount(transport_.retryCount() + 1);
            if (transport_.retryCount() % 5 == 0 && !switchedOff)
                emit ConnectRetry(transport_.retryCount() / 5);
            transport_.sendClockRequest("RC,R,", false);
        } else {
            transport_.setStatus(StatusIdle);
            linkState_ = StateNone;
            if (switchedOff)
                SerialLog::writeLine(modMain::LoadResText(TextSwitchedOffSilent));
            else
                emit AlarmMessage(modMain::LoadResText(TextNoResponse));
        }
        transport_.restartTickCount();
    } else if (transport_.tickCount() > 10) {
        // The probe is given up; the next tick sends the next one.
        transport_.setStatus(StatusIdle);
        transport_.restartTickCount();
    }
}

void uclHlif::onReadingTick()
{
    // Between two blocks of a memory copy the link is idle for a moment; a
    // reading asked for there would be answered into the next block.
    if (copy_.running())
        return;
    // While the instrument is taken as gone the readings go on, whatever a
    // step refused meanwhile left as the status: their next answer is what
    // finds the instrument there now.
    const int status = transport_.Status();
    const bool idle = status == StatusReady || status == StatusSuccess;
    if (idle || (presence_.lost() && !transport_.exchangePending())) {
        transport_.sendClockRequest("DN,R,", true);
    } else if (status == StatusRead) {
        SerialLog::writeLine(modMain::LoadResText(TextReadingTimeout, {modMain::GeneralDateNow()}));
        transport_.setStatus(StatusReady);
        // No line changes when the cable is moved to another instrument: the
        // readings left unanswered are all that says this one has gone.
        if (linkState_ == StateConnected && presence_.readingUnanswered()) {
            const QString gone = modMain::LoadResText(TextReadingsUnanswered);
            SerialLog::writeLine(gone);
            emit AlarmMessage(gone);
            loseInstrument();
        }
    }
}

void uclHlif::onLineChange()
{
    const int lines = transport_.serialPort()->LineStatus();
    if (lines & (PortControl::LineCts | PortControl::LineDsr)) {
        // Probing starts (again), also from a connected link.
        presence_.back();
        probeAnew();
    } else {
        loseInstrument();
    }
}

void uclHlif::loseInstrument()
{
    linkState_ = StateNone;
    presence_.lose();
    // A line lost in the middle of an exchange ends it as a failure: the
    // caller must never take a half-answered read for a good one.
    transport_.setStatus(transport_.exchangePending() ? StatusFailure : StatusSuccess);
    transport_.setRetryCount(0);
    emit OnDisconnect();
}

void uclHlif::ProbeUntilAnswered()
{
    if (transport_.StopRequested())
        return;
    SerialLog::writeLine(QStringLiteral("= looking for the instrument: probed until one answers ="));
    probeUntilAnswered_ = true;
    probeAnew();
    if (!transport_.exchangePending())
        transport_.setStatus(StatusIdle);
}

bool uclHlif::instrumentGone() const
{
    return presence_.lost() || linkState_ != StateConnected || !transport_.activePort()->PortOpen();
}

void uclHlif::probeAnew()
{
    linkState_ = StateConnecting;
    transport_.setRetryCount(0);
}

bool uclHlif::refuseUnconnected()
{
    if (linkState_ == StateConnected)
        return false;
    SerialLog::writeLine(QStringLiteral("= not connected ="));
    transport_.setStatus(StatusFailure);
    Globals::ReplyReceived = false;
    return true;
}

bool uclHlif::refuseToSend(const QByteArray& body)
{
    if (transport_.refuseWhenStopping(body))
        return true;
    if (presence_.lost()) {
        SerialLog::writeLine(QStringLiteral("<<< line lost: %1 not sent >>>").arg(QString::fromLatin1(body.left(4))));
        transport_.setStatus(StatusFailure);
        return true;
    }
    return refuseUnconnected() || transport_.portGone();
}

// ---------------------------------------------------------------------------
// Exchanges

QByteArray uclHlif::BuildFrame(const QByteArray& body, char terminator)
{
    return HlifTransport::BuildFrame(body, terminator);
}

bool uclHlif::Exchange(const QByteArray& body, int statusCode)
{
    if (refuseToSend(body))
        return false;
    transport_.dropPendingInput("before the request");
    if (refuseClearOfCopyInDoubt(body))
        return false;
    return transport_.exchange(body, statusCode);
}

bool uclHlif::ReadMemoryBlock(int block, const std::function<bool(QByteArrayView)>& sink,
                              const std::function<void()>& answerBegins)
{
    const HlifTransport::BlockAnswer atTheLatest(transport_, answerBegins);
    // The refusals name the command only ("EP,R"), not the block.
    if (refuseToSend(QByteArrayLiteral("EP,R,")))
        return false;
    transport_.settleLine();
    // Only bytes that come after the request can be its answer.
    transport_.dropPendingInput("before the request");
    if (copy_.running() && copy_.inDoubt()) {
        transport_.setStatus(StatusFailure);
        return false;
    }
    if (transport_.Cancel()) {
        transport_.setStatus(StatusCancelled);
        return false;
    }
    // The block is owed from here on: nothing runs between this and its
    // request.
    copy_.blockRequested();
    return transport_.readBlock(block, sink);
}
