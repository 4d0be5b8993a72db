#include "link/uclHlif.h"

#include "common/Globals.h"
#include "common/MemoryImageFile.h"
#include "common/MessageCatalog.h"
#include "common/SharedFunctions.h"
#include "link/LinkFrame.h"
#include "link/ResendRule.h"
#include "link/SerialLog.h"
#include "model/clsInstrument.h"
#include "platform/IrdaPortControl.h"
#include "platform/QTimerTickSource.h"
#include "platform/SerialPortControl.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QScopeGuard>

#include <optional>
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
constexpr int TextFrameRead = 5549;    // "R : ~1"
constexpr int TextFrameWritten = 5552; // "W : ~1"
// Port errors, each with the date.
constexpr int TextBreakSignal = 5542;
constexpr int TextFramingError = 5543;
constexpr int TextPortOverrun = 5544;
constexpr int TextReceiveOverflow = 5545;
constexpr int TextParityError = 5546;
constexpr int TextSendOverflow = 5547;
constexpr int TextDeviceControlError = 5548;

// Wall-clock limit behind every wait, on top of what the link's own clock
// allows, so that a stopped clock or a stuck port cannot hold the caller.
constexpr qint64 kWaitSlackMs = 5000;

// A frame has come to its end in what was received: its EOT or ETB is there.
bool frameEnded(const QByteArray& received)
{
    return received.contains(LinkFrame::EOT) || received.contains(LinkFrame::ETB);
}

} // namespace

uclHlif::uclHlif(QObject* parent)
    : uclHlif(std::make_unique<SerialPortControl>(), std::unique_ptr<PortControl>(IrdaPortControl::fromEnvironment()),
              std::make_unique<QTimerTickSource>(), parent)
{
}

uclHlif::uclHlif(std::unique_ptr<PortControl> serial, std::unique_ptr<PortControl> infrared,
                 std::unique_ptr<TickSource> ticks, QObject* parent)
    : QObject(parent)
    , serial_(std::move(serial))
    , infrared_(std::move(infrared))
    , ticks_(std::move(ticks))
    , scratchModel_(std::make_unique<clsInstrument>())
{
    if (!serial_)
        serial_ = std::make_unique<SerialPortControl>();
    if (!infrared_)
        infrared_ = std::make_unique<IrdaPortControl>(QString());
    if (!ticks_)
        ticks_ = std::make_unique<QTimerTickSource>();

    connect(serial_.get(), &PortControl::portEvent, this, &uclHlif::onSerialEvent);
    connect(infrared_.get(), &PortControl::portEvent, this, &uclHlif::onInfraredEvent);
    connect(ticks_.get(), &TickSource::linkTick, this, &uclHlif::onTimerTick);
    connect(ticks_.get(), &TickSource::readingTick, this, &uclHlif::onReadingTick);
    initialise();
}

uclHlif::~uclHlif()
{
    SerialLog::endRepeats();
    ticks_->setLinkTimerRunning(false);
    ticks_->setReadingTimerRunning(false);
    serial_->disconnect(this);
    infrared_->disconnect(this);
    serial_->setPortOpen(false);
    infrared_->setPortOpen(false);
}

void uclHlif::initialise()
{
    status_ = StatusIdle;

    serial_->setHandshaking(PortControl::NoHandshaking);
    serial_->setRTSEnable(false);
    serial_->setDTREnable(false);
    serial_->setSettings(QStringLiteral("115200,n,8,1"));

    infrared_->setLinkMode(!infrared_->Available());
    infrared_->setPortOpen(false);

    pollCountdown_ = 5;
    lastFrame_.clear();
    ticks_->setLinkTimerRunning(true);
    ticks_->setReadingTimerRunning(false);

    // The stored properties with their defaults.
    enabled_ = true;
    serial_->setCommPort(4);
    serial_->setDTREnable(false);
    serial_->setRTSEnable(false);
    serial_->setSettings(QStringLiteral("9600,n,8,1"));
}

// ---------------------------------------------------------------------------
// Sending

QByteArray uclHlif::BuildFrame(const QByteArray& body, char terminator)
{
    return LinkFrame::build(body, terminator);
}

void uclHlif::RequestStop()
{
    SerialLog::endRepeats();
    if (!stopRequested_)
        writeSerialLog(QStringLiteral("= Program stopping: nothing more is sent to the instrument ="));
    stopRequested_ = true;
    cancel_ = true;
}

void uclHlif::DataSend(const QByteArray& Datas, bool InitFlag)
{
    // The one door every frame leaves by (commands, resends, block answers,
    // probes, live readings): closed once the program is stopping.
    if (stopRequested_) {
        writeSerialLog(
            QStringLiteral("<<< program stopping: %1 not sent >>>").arg(LinkFrame::showControlChars(Datas.mid(5, 4))));
        return;
    }
    receiveText_.clear();
    if (infraredActive()) {
        const int blockLength = infrared_->BlockLength();
        infrared_->setBlockLength(0);
        infrared_->SendText(Datas);
        infrared_->setBlockLength(blockLength);
    } else {
        serial_->SendText(Datas);
    }
    emit StsTransmit();
    Globals::ReplyReceived = false;
    lastFrame_ = Datas;
    replyCountdown_ = timeoutTicks_;
    if (InitFlag) {
        retryCount_ = 0;
        clockRequest_ = false;
    }
    // The request opens an exchange: one repeated line for line is counted,
    // not written again.
    SerialLog::exchangeRequestLine(modMain::LoadResText(TextFrameWritten, {LinkFrame::showControlChars(lastFrame_)}));
}

// ---------------------------------------------------------------------------
// Receiving

void uclHlif::onSerialEvent(int eventCode)
{
    // A closed port's only news is the line it lost on closing.
    const bool lineChange = eventCode == PortControl::CtsChanged || eventCode == PortControl::DsrChanged;
    if (!serial_->PortOpen() && !(lineChange && serialComm_))
        return;
    switch (eventCode) {
    case PortControl::DataReceived:
        onSerialData();
        break;
    case PortControl::CtsChanged:
    case PortControl::DsrChanged:
        onLineChange();
        break;
    default:
        onSerialError(eventCode);
        break;
    }
}

void uclHlif::onSerialData()
{
    emit StsTransmit();
    const QByteArray received = serial_->ReceivedData();
    quietTicks_ = 0;
    if (!exchangePending()) {
        // A late or repeated answer: taken now it would complete, or land in,
        // whatever runs next.
        discardReceived(received, "with no exchange running");
        return;
    }
    Globals::ReplyReceived = true;
    if (status_ != StatusDumpBlock)
        receiveText_ += received;
    if (cancelEndsExchange()) {
        status_ = StatusCancelled;
        receiveText_.clear();
        return;
    }
    if (status_ == StatusDumpBlock) {
        writeBlockBytes(received);
        return;
    }
    // The proof's marker: its answer is taken whole, and judged by the read
    // that asked for it (ReadProofMarker), never by the reply parser.
    if (status_ == StatusProofMarker) {
        if (frameEnded(receiveText_))
            status_ = StatusSuccess;
        return;
    }
    runFrameLoop();
}

void uclHlif::discardReceived(const QByteArray& bytes, const char* why)
{
    if (bytes.isEmpty())
        return;
    if (owedBlockBytes_ > 0)
        owedBlockBytes_ = qMax<qint64>(0, owedBlockBytes_ - bytes.size());
    writeSerialLog(QStringLiteral("<<< %1 bytes received %2, discarded >>> %3")
                       .arg(bytes.size())
                       .arg(QLatin1String(why), QString::fromLatin1(bytes.left(16).toHex(' ').toUpper())));
    // Between a whole block and the next request the instrument owes nothing,
    // nor from the end of a copy until its clear: bytes there are an answer
    // out of its place, and the blocks around them may hold another block's
    // bytes.
    if (const QString why = copy_.unaskedBytes(bytes.size()); !why.isEmpty())
        doubtCopy(why);
    // Once reads in step have asked for anything, every byte they did not
    // ask for is out of its place.
    if (stepRead_.running && stepRead_.requested)
        stepRead_.outOfStep = true;
}

void uclHlif::dropPendingInput(const char* why, bool pump)
{
    // A memory block that timed out may still come whole (an instrument that
    // stalled lets go of all it held): sent before it has come and gone, a
    // request would meet it, and a text request's answer would be spoilt by it.
    if (pump && owedBlockBytes_ > 0)
        settleLine();
    // Let the port hand over what it has (its notice may still be queued).
    // Only when something may wait: the pass runs all else that is queued
    // too (a repaint of the progress window), and the request would wait for
    // it. The wait for the answer runs those while the answer comes.
    if (pump && activePort()->InputMayWait())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    takeWaitingData();
    discardHeldInput(why);
}

void uclHlif::discardHeldInput(const char* why)
{
    PortControl* port = activePort();
    if (port->PortOpen() && port->HasReceivedData())
        discardReceived(port->ReceivedData(), why);
}

void uclHlif::doubtCopy(const QString& why)
{
    if (copy_.markInDoubt())
        writeSerialLog(QStringLiteral("<<< Memory copy out of step: %1 >>>").arg(why));
    // After the copy's end another exchange may run: only the copy fails.
    if (copy_.running())
        status_ = StatusFailure;
}

void uclHlif::blockAnswerUnderWay()
{
    // The line is busy with the block for a while yet: what was held back so
    // that no request waits for it is written now.
    SerialLog::writeHeldLines();
    if (answerBegins_)
        std::exchange(answerBegins_, {})();
}

void uclHlif::writeBlockBytes(const QByteArray& bytes)
{
    if (!bytes.isEmpty())
        blockAnswerUnderWay();
    // Only the rest of the running block is taken: bytes past the block would
    // land on the next block's place (or past the end of the image) and are
    // dropped.
    const qint64 room = qMax<qint64>(0, blockSize_ - blockReceived_);
    const qint64 taken = qMin<qint64>(bytes.size(), room);
    if (taken < bytes.size()) {
        discardReceived(bytes.mid(taken), "beyond the memory block");
        // The instrument answers a request with exactly one block: more means
        // this block may be the tail of one answer and the head of another.
        if (copy_.running()) {
            doubtCopy(QStringLiteral("%1 bytes beyond block %2")
                          .arg(bytes.size() - taken)
                          .arg(QLatin1String(LinkFrame::blockNumber(int(dumpOffset_ / BlockBytes)))));
            return;
        }
    }
    blockBytes_.append(bytes.constData(), taken);
    blockReceived_ += taken;
    if (blockReceived_ < blockSize_)
        return;
    if (!storeBlock()) {
        status_ = StatusFailure;
        return;
    }
    const bool wholeInImage = dumpOffset_ >= 0 && dumpOffset_ + blockBytes_.size() <= ImageBytes;
    copiedBlockAddress_ = wholeInImage ? dumpOffset_ : -1;
    dumpOffset_ += blockReceived_;
    status_ = StatusSuccess;
}

bool uclHlif::storeBlock()
{
    // A read that took the block for itself (the proof of a copy) writes
    // nothing.
    if (blockSink_)
        return blockSink_(blockBytes_);
    // The block goes to the image in one write once the whole of it is here
    // (it comes in many small pieces, or whole from the infrared control);
    // one cut short by its time-out leaves the image as it was.
    if (!copy_.running()) {
        if (copy_.writeOutside(binDumpPath_, dumpOffset_, blockBytes_))
            return true;
    } else {
        switch (copy_.store(dumpOffset_, blockBytes_)) {
        case MemoryCopy::Block::Stored:
            return true;
        case MemoryCopy::Block::ReadOtherwise:
            // Read once more in this download (the copy after a time-out) and
            // read otherwise: a late answer taken for it, never written.
            doubtCopy(QStringLiteral("block %1 read otherwise than before in this download")
                          .arg(QLatin1String(LinkFrame::blockNumber(int(dumpOffset_ / BlockBytes)))));
            return false;
        case MemoryCopy::Block::NotWritten:
            break;
        }
    }
    writeSerialLog(QStringLiteral("<<< Image write error >>> %1 (%2)").arg(binDumpPath_, copy_.writeError()));
    return false;
}

void uclHlif::onInfraredEvent(int eventCode)
{
    switch (eventCode) {
    case PortControl::DataReceived:
        onInfraredData();
        break;
    case PortControl::IrConnected:
        if (linkState_ != StateNone)
            return;
        writeSerialLog(modMain::LoadResText(TextIrConnected, {modMain::GeneralDateNow()}));
        presence_.back();
        receiveText_.clear();
        tickCount_ = 0;
        probeAnew();
        break;
    case PortControl::IrOutOfRange:
        // The device that leaves the beam may not be the one that comes back:
        // the next one is found by a probe of its own, a new connection.
        // While the serial channel is in use the beam is not the link's line.
        // Asked by the channel chosen, not by the adapter's device: an
        // adapter unplugged takes its device with it, and the instrument
        // behind it is gone all the same.
        if (serialComm_)
            return;
        writeSerialLog(QStringLiteral("<<< infrared remote side out of range >>>"));
        loseInstrument();
        break;
    case PortControl::IrSocketError: {
        const int error = infrared_->ErrorNumber();
        status_ = StatusFailure;
        writeSerialLog(QStringLiteral("Soket Error[%1](%2)").arg(modMain::GeneralDateNow()).arg(error));
        emit IrDAError(error);
        break;
    }
    default:
        status_ = StatusFailure;
        writeSerialLog(QStringLiteral("IrDA Error[%1][%2] (%3)")
                           .arg(modMain::GeneralDateNow())
                           .arg(eventCode)
                           .arg(infrared_->ErrorNumber()));
        break;
    }
}

void uclHlif::onInfraredData()
{
    emit StsTransmit();
    quietTicks_ = 0;
    if (!exchangePending()) {
        discardReceived(infrared_->ReceivedData(), "with no exchange running");
        emit StsIdle();
        return;
    }
    Globals::ReplyReceived = true;
    const bool block = status_ == StatusDumpBlock;
    if (!block)
        receiveText_ += infrared_->ReceivedData();
    if (cancelEndsExchange()) {
        status_ = StatusCancelled;
        receiveText_.clear();
    } else if (block) {
        // The control has collected a whole block: it is checked and stored
        // as every block of the serial line is.
        writeBlockBytes(infrared_->TakeCollectedBlock());
    } else if (status_ == StatusProofMarker) {
        if (frameEnded(receiveText_))
            status_ = StatusSuccess;
    } else {
        runFrameLoop();
    }
    emit StsIdle();
}

namespace {

// Ticks of silence after which a CR-only piece is taken as a broken frame
// rather than the first part of a reply whose fields are CR-separated.
constexpr int kBrokenFrameQuietTicks = 2;

} // namespace

void uclHlif::brokenFrame()
{
    if (retryCount_ >= retry_) {
        status_ = StatusFailure;
        receiveText_.clear();
        return;
    }
    ++retryCount_;
    answerSpoilt_ = true;
    // Broken or not, the command was heard: one never sent twice is not
    // resent for it, and the piece is dropped (the time-out ends the wait).
    if (!ResendRule::mayResend(lastFrame_)) {
        receiveText_.clear();
        return;
    }
    if (retryCount_ > 1)
        emit ConnectRetry(retryCount_);
    DataSend(lastFrame_, false);
}

void uclHlif::runFrameLoop()
{
    using namespace LinkFrame;
    // A CR without a terminator waits: the rest of the reply may follow; the
    // clock judges it once the line has gone quiet.
    while (frameEnded(receiveText_)) {
        if (!exchangePending()) {
            // Behind the frame that ended the exchange: a duplicate at best.
            discardReceived(receiveText_, "after the exchange had ended");
            receiveText_.clear();
            return;
        }
        const int p = firstTerminator(receiveText_.indexOf(ETB) + 1, receiveText_.indexOf(EOT) + 1, 0);
        QByteArray frame = receiveText_.left(p);
        logFrameRead(frame);
        receiveText_.remove(0, p);
        // Bytes before a frame's start, STX and the address (a late memory
        // block, line noise), are no part of it: kept, they would spoil a
        // good answer; a piece with no start at all answers nothing. Neither
        // is resent at once: the time-out does it when no answer follows.
        static const QByteArray frameStart = QByteArray(1, STX) + Address;
        const qsizetype start = frame.lastIndexOf(frameStart);
        // After a copy (and in front of its clear's answers) such bytes may
        // be a late answer to it.
        if (start != 0) {
            if (const QString why = copy_.unaskedBytes(start < 0 ? frame.size() : start); !why.isEmpty())
                doubtCopy(why);
        }
        if (start < 0) {
            writeSerialLog(QStringLiteral("<<< No frame start, discarded >>>"));
            continue;
        }
        frame.remove(0, start);
        const int headLength = lastFrame_.contains("IH") ? 7 : 5;
        // A whole frame that cannot be used is asked for again at once,
        // within the retries: waiting out the time-out would tell the
        // instrument nothing more.
        const auto askAgain = [&] {
            if (retryCount_ >= retry_) {
                status_ = StatusFailure;
                return;
            }
            ++retryCount_;
            if (status_ == StatusRead || status_ == StatusWrite) {
                if (ResendRule::mayResend(lastFrame_))
                    DataSend(lastFrame_, false);
            } else {
                DataSend(blockAnswer(lastFrame_, NAK, headLength), false);
            }
        };
        if (hasBadChecksum(frame)) {
            // Spoilt on the line: what it answers cannot be told from it.
            writeSerialLog(QStringLiteral("<<< Checksum error >>>"));
            answerSpoilt_ = true;
            askAgain();
            continue;
        }
        if (!answersLastFrame(frame)) {
            writeSerialLog(QStringLiteral("<<< Reply to another command, discarded >>>"));
            continue;
        }
        const bool blockFrame = frame.endsWith(ETB);
        if (ParseReply(frame)) {
            if (blockFrame)
                DataSend(blockAnswer(lastFrame_, ACK, headLength), true);
            else
                status_ = StatusSuccess;
        } else {
            askAgain();
        }
    }
}

// ---------------------------------------------------------------------------
// Clocks

void uclHlif::onTimerTick()
{
    ++tickCount_;
    // Lines held for the next block's answer, which has not begun in a tick:
    // on file, should the program be ended while it waits.
    SerialLog::writeHeldLines();
    clearFollow_.tick();
    if (quietTicks_ < 1000000)
        ++quietTicks_;
    // Qt tells no modem-line change; the serial control looks on every tick.
    serial_->PollLines();
    // A marker's answer is judged only whole, whatever pause its fields
    // leave: one that never ends is unanswered when its time is out.
    if (exchangePending() && status_ != StatusProofMarker && quietTicks_ >= kBrokenFrameQuietTicks
        && receiveText_.contains(LinkFrame::CR) && !frameEnded(receiveText_))
        brokenFrame();
    if (linkState_ == StateConnecting)
        connectStep();
    else if (linkState_ == StateConnected || exchangePending())
        replyTimeoutStep(); // also unconnected: no wait may hang on a lost link

    if (pollCountdown_ > 0) {
        --pollCountdown_;
    } else {
        infrared_->Poll();
        pollCountdown_ = 5;
    }
}

void uclHlif::connectStep()
{
    if (stopRequested_ || operationDepth_ > 0)
        return;
    if (status_ != StatusRead) {
        writeSerialLog(modMain::LoadResText(TextConnectStarted));
        // Looking for an instrument left clearing, the probes go on: it
        // answers again only once it has finished, minutes later perhaps.
        if (retryCount_ >= retry_ && probeUntilAnswered_)
            retryCount_ = 0;
        // The instrument the program itself switched off answers no probe
        // until it is switched on again: its silence is what was asked for,
        // so neither the retries nor the giving up are told as a fault of
        // port, cable or power. The next instrument that answers ends it.
        const bool switchedOff = presence_.switchedOffIn(connectionNumber_);
        if (retryCount_ < retry_) {
            ++retryCount_;
            if (retryCount_ % 5 == 0 && !switchedOff)
                emit ConnectRetry(retryCount_ / 5);
            dropPendingInput("before the request", false);
            status_ = StatusRead;
            DataSend(BuildFrame("RC,R,", LinkFrame::EOT), false);
            clockRequest_ = true;
        } else {
            status_ = StatusIdle;
            linkState_ = StateNone;
            if (switchedOff)
                writeSerialLog(modMain::LoadResText(TextSwitchedOffSilent));
            else
                emit AlarmMessage(modMain::LoadResText(TextNoResponse));
        }
        tickCount_ = 0;
    } else if (tickCount_ > 10) {
        // The probe is given up; the next tick sends the next one.
        status_ = StatusIdle;
        tickCount_ = 0;
    }
}

void uclHlif::replyTimeoutStep()
{
    // Once the program is stopping no request is tried again: one still
    // unanswered ends as cancelled.
    if (stopRequested_) {
        if (exchangePending())
            status_ = StatusCancelled;
        return;
    }
    if (replyCountdown_ > 0) {
        --replyCountdown_;
        return;
    }
    if (retryCount_ < retry_) {
        ++retryCount_;
        switch (status_) {
        case StatusMultiRead:
            if (lastFrame_.endsWith(LinkFrame::EOT))
                DataSend(lastFrame_, false);
            else
                DataSend(LinkFrame::blockAnswer(lastFrame_, LinkFrame::NAK, 5), false);
            break;
        case StatusRead:
        case StatusWrite:
            if (ResendRule::mayResend(lastFrame_))
                DataSend(lastFrame_, false);
            break;
        case StatusDumpBlock:
            writeSerialLog(QStringLiteral("= timeout ="));
            binaryRetry_ = true;
            cancel_ = true;
            // The block may still come; it must not land in the next one.
            lineUnsettled_ = true;
            owedBlockBytes_ = qMax<qint64>(0, blockSize_ - blockReceived_);
            break;
        default:
            break;
        }
        return;
    }
    if (status_ == StatusReady || status_ == StatusSuccess)
        return;
    if (status_ == StatusCancelled) {
        status_ = StatusReady;
        return;
    }
    failTimedOutExchange();
}

void uclHlif::failTimedOutExchange()
{
    status_ = StatusFailure;
    Globals::ReplyReceived = false;
    lineUnsettled_ = true;
    owedBlockBytes_ = -1;
}

void uclHlif::failBeyondWaitLimit()
{
    writeSerialLog(QStringLiteral("= no answer within the wait limit ="));
    failTimedOutExchange();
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
    const bool idle = status_ == StatusReady || status_ == StatusSuccess;
    if (idle || (presence_.lost() && !exchangePending())) {
        dropPendingInput("before the request", false);
        status_ = StatusRead;
        retryCount_ = 0;
        DataSend(BuildFrame("DN,R,", LinkFrame::EOT), true);
        clockRequest_ = true;
    } else if (status_ == StatusRead) {
        writeSerialLog(modMain::LoadResText(TextReadingTimeout, {modMain::GeneralDateNow()}));
        status_ = StatusReady;
        // No line changes when the cable is moved to another instrument: the
        // readings left unanswered are all that says this one has gone.
        if (linkState_ == StateConnected && presence_.readingUnanswered()) {
            const QString gone = modMain::LoadResText(TextReadingsUnanswered);
            writeSerialLog(gone);
            emit AlarmMessage(gone);
            loseInstrument();
        }
    }
}

void uclHlif::onLineChange()
{
    const int lines = serial_->LineStatus();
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
    status_ = exchangePending() ? StatusFailure : StatusSuccess;
    retryCount_ = 0;
    emit OnDisconnect();
}

bool uclHlif::cancelEndsExchange() const
{
    return stopRequested_ || (cancel_ && !clockRequest_);
}

bool uclHlif::exchangePending() const
{
    return status_ == StatusMultiRead || status_ == StatusRead || status_ == StatusWrite || status_ == StatusDumpBlock
        || status_ == StatusProofMarker;
}

void uclHlif::onSerialError(int eventCode)
{
    int textId = 0;
    int newStatus = StatusFailure;
    switch (eventCode) {
    case PortControl::BreakSignal:
        textId = TextBreakSignal;
        break;
    case PortControl::FramingError:
        textId = TextFramingError;
        break;
    case PortControl::PortOverrun:
        textId = TextPortOverrun;
        break;
    case PortControl::ReceiveOverflow:
        textId = TextReceiveOverflow;
        break;
    case PortControl::ParityError:
        textId = TextParityError;
        break;
    case PortControl::SendOverflow:
        if (linkState_ == StateConnecting)
            return;
        textId = TextSendOverflow;
        // Idle, the error only ends nothing; during an exchange it fails it.
        newStatus = exchangePending() ? StatusFailure : StatusSuccess;
        break;
    case PortControl::DeviceControlError:
        textId = TextDeviceControlError;
        newStatus = exchangePending() ? StatusFailure : StatusSuccess;
        break;
    default:
        return;
    }
    writeSerialLog(modMain::LoadResText(textId, {modMain::GeneralDateNow()}));
    status_ = newStatus;
}

// ---------------------------------------------------------------------------
// Waits

bool uclHlif::pumpWhile(const std::function<bool()>& waiting, qint64 boundMs)
{
    const QDeadlineTimer deadline(boundMs);
    // A stop ends every wait: the program is on its way out.
    while (waiting() && !stopRequested_) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        takeWaitingData();
        if (!waiting())
            break;
        ticks_->idle();
        takeWaitingData();
    }
    return true;
}

void uclHlif::takeWaitingData()
{
    // Bytes the port already holds are taken here, not on the port's queued
    // notice: that notice costs every reply one more pass through the event
    // loop before the next frame can leave. The notice then finds nothing.
    if (serial_->PortOpen() && serial_->HasReceivedData())
        onSerialData();
}

qint64 uclHlif::exchangeBoundMs() const
{
    // Every send of the exchange may wait its whole time-out.
    const qint64 ticks = qint64(qMax(retry_, 0) + 1) * (qMax(timeoutTicks_, 0) + 2) + 20;
    return ticks * 100 * 2 + kWaitSlackMs;
}

bool uclHlif::waitExchange(int statusCode)
{
    const bool inTime =
        pumpWhile([this, statusCode] { return status_ == statusCode && !(statusCode == StatusDumpBlock && cancel_); },
                  exchangeBoundMs());
    if (stopRequested_ && status_ == statusCode) {
        status_ = StatusCancelled;
    } else if (!inTime) {
        failBeyondWaitLimit();
    }
    return status_ == StatusSuccess;
}

void uclHlif::ProbeUntilAnswered()
{
    if (stopRequested_)
        return;
    writeSerialLog(QStringLiteral("= looking for the instrument: probed until one answers ="));
    probeUntilAnswered_ = true;
    probeAnew();
    if (!exchangePending())
        status_ = StatusIdle;
}

bool uclHlif::instrumentGone() const
{
    return presence_.lost() || linkState_ != StateConnected || !activePort()->PortOpen();
}

void uclHlif::probeAnew()
{
    linkState_ = StateConnecting;
    retryCount_ = 0;
}

bool uclHlif::refuseUnconnected()
{
    if (linkState_ == StateConnected)
        return false;
    writeSerialLog(QStringLiteral("= not connected ="));
    status_ = StatusFailure;
    Globals::ReplyReceived = false;
    return true;
}

bool uclHlif::portGone()
{
    if (activePort()->PortOpen())
        return false;
    // Nothing can answer on a closed port (a converter pulled out): the
    // exchange fails at once instead of waiting out every retry.
    status_ = StatusFailure;
    Globals::ReplyReceived = false;
    return true;
}

void uclHlif::settleLine()
{
    if (!lineUnsettled_)
        return;
    // A late block is awaited until all of it is here; anything else is given
    // twice the reply time-out of silence.
    const int window = 2 * qMax(timeoutTicks_, 10);
    writeSerialLog(QStringLiteral("= waiting for a late answer ="));
    quietTicks_ = 0;
    pumpWhile(
        [this, window] {
            return !cancel_ && quietTicks_ < window && !(owedBlockBytes_ == 0 && quietTicks_ >= kBrokenFrameQuietTicks);
        },
        qint64(window) * 100 * 2 + kWaitSlackMs);
    lineUnsettled_ = false;
    owedBlockBytes_ = -1;
    receiveText_.clear();
}

bool uclHlif::refuseWhenStopping(const QByteArray& body)
{
    if (!stopRequested_)
        return false;
    writeSerialLog(QStringLiteral("<<< program stopping: %1 not sent >>>").arg(QString::fromLatin1(body.left(4))));
    status_ = StatusCancelled;
    return true;
}

bool uclHlif::refuseToSend(const QByteArray& body)
{
    if (refuseWhenStopping(body))
        return true;
    if (presence_.lost()) {
        writeSerialLog(QStringLiteral("<<< line lost: %1 not sent >>>").arg(QString::fromLatin1(body.left(4))));
        status_ = StatusFailure;
        return true;
    }
    return refuseUnconnected() || portGone();
}

bool uclHlif::Exchange(const QByteArray& body, int statusCode)
{
    if (refuseToSend(body))
        return false;
    dropPendingInput("before the request");
    if (refuseClearOfCopyInDoubt(body))
        return false;
    status_ = statusCode;
    answerSpoilt_ = false;
    DataSend(BuildFrame(body, LinkFrame::EOT), true);
    return waitExchange(statusCode);
}

bool uclHlif::ReadMemoryBlock(int block, const std::function<bool(QByteArrayView)>& sink,
                              const std::function<void()>& answerBegins)
{
    answerBegins_ = answerBegins;
    const auto atTheLatest = qScopeGuard([this] {
        if (answerBegins_)
            std::exchange(answerBegins_, {})();
    });
    // The refusals name the command only ("EP,R"), not the block.
    static const QByteArray command = QByteArrayLiteral("EP,R,");
    if (refuseToSend(command))
        return false;
    settleLine();
    // Only bytes that come after the request can be its answer.
    dropPendingInput("before the request");
    if (copy_.running() && copy_.inDoubt()) {
        status_ = StatusFailure;
        return false;
    }
    if (cancel_) {
        status_ = StatusCancelled;
        return false;
    }
    dumpOffset_ = qint64(block) * BlockBytes;
    blockReceived_ = 0;
    copiedBlockAddress_ = -1;
    // Emptied but kept: the next block fills the same room.
    blockBytes_.resize(0);
    blockBytes_.reserve(BlockBytes);
    infrared_->setBlockLength(BlockBytes);
    DataSend(BuildFrame(command + LinkFrame::blockNumber(block), LinkFrame::EOT), true);
    copy_.blockRequested();
    status_ = StatusDumpBlock;
    // The sink belongs to this read alone: whatever comes after it goes to
    // the image as before.
    blockSink_ = sink;
    // The infrared control hands a block over only once all of it has come:
    // its answer is on the line from now on, for as long as the block takes.
    if (infraredActive())
        blockAnswerUnderWay();
    waitExchange(StatusDumpBlock);
    blockSink_ = nullptr;
    // What the port already holds behind a whole block is more than the one
    // answer the request asked for.
    if (status_ == StatusSuccess)
        discardHeldInput("beyond the memory block");
    // Back to text: a reply after the dump must not be collected as a block.
    infrared_->setBlockLength(0);
    return status_ == StatusSuccess;
}

bool uclHlif::WaitTicks(int ticks)
{
    tickCount_ = 0;
    const qint64 bound = qint64(qMax(ticks, 0)) * 100 * 2 + kWaitSlackMs;
    return pumpWhile([this, ticks] { return tickCount_ < ticks; }, bound);
}

// ---------------------------------------------------------------------------
// Serial log

void uclHlif::writeSerialLog(const QString& text)
{
    SerialLog::writeLine(text);
}

void uclHlif::logFrameRead(const QByteArray& frame)
{
    SerialLog::exchangeLine(modMain::LoadResText(TextFrameRead, {LinkFrame::showControlChars(frame)}));
}
