#include "link/HlifTransport.h"

#include "common/Globals.h"
#include "common/MessageCatalog.h"
#include "common/SharedFunctions.h"
#include "link/LinkFrame.h"
#include "link/ResendRule.h"
#include "link/SerialLog.h"
#include "platform/IrdaPortControl.h"
#include "platform/QTimerTickSource.h"
#include "platform/SerialPortControl.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <utility>

namespace {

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

// Ticks of silence after which a CR-only piece is taken as a broken frame
// rather than the first part of a reply whose fields are CR-separated.
constexpr int kBrokenFrameQuietTicks = 2;

// A frame has come to its end in what was received: its EOT or ETB is there.
bool frameEnded(const QByteArray& received)
{
    return received.contains(LinkFrame::EOT) || received.contains(LinkFrame::ETB);
}

void writeSerialLog(const QString& text)
{
    SerialLog::writeLine(text);
}

} // namespace

HlifTransport::HlifTransport(std::unique_ptr<PortControl> serial, std::unique_ptr<PortControl> infrared,
                             std::unique_ptr<TickSource> ticks, Client& client, QObject* parent)
    : QObject(parent)
    , serial_(std::move(serial))
    , infrared_(std::move(infrared))
    , ticks_(std::move(ticks))
    , client_(client)
{
    if (!serial_)
        serial_ = std::make_unique<SerialPortControl>();
    if (!infrared_)
        infrared_ = std::make_unique<IrdaPortControl>(QString());
    if (!ticks_)
        ticks_ = std::make_unique<QTimerTickSource>();

    connect(serial_.get(), &PortControl::portEvent, this, &HlifTransport::onSerialEvent);
    connect(infrared_.get(), &PortControl::portEvent, this, &HlifTransport::onInfraredEvent);
    connect(ticks_.get(), &TickSource::linkTick, this, &HlifTransport::onLinkTick);
}

HlifTransport::~HlifTransport()
{
    ticks_->setLinkTimerRunning(false);
    ticks_->setReadingTimerRunning(false);
    serial_->disconnect(this);
    infrared_->disconnect(this);
    serial_->setPortOpen(false);
    infrared_->setPortOpen(false);
}

void HlifTransport::Initialise()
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
    serial_->setCommPort(4);
    serial_->setDTREnable(false);
    serial_->setRTSEnable(false);
    serial_->setSettings(QStringLiteral("9600,n,8,1"));
}

bool HlifTransport::infraredActive() const
{
    return !serialComm_ && infrared_->Available();
}

PortControl* HlifTransport::activePort() const
{
    return infraredActive() ? infrared_.get() : serial_.get();
}

int HlifTransport::Timeout() const
{
    return timeoutTicks_ >= 0 ? (timeoutTicks_ + 5) / 10 : -((-timeoutTicks_ + 5) / 10);
}

void HlifTransport::setTimeout(int seconds)
{
    // Ten ticks a second; beyond an hour no answer is still coming.
    timeoutTicks_ = qBound(0, seconds, 3600) * 10;
}

bool HlifTransport::cancelEndsExchange() const
{
    return stopRequested_ || (cancel_ && !clockRequest_);
}

bool HlifTransport::exchangePending() const
{
    return status_ == StatusMultiRead || status_ == StatusRead || status_ == StatusWrite || status_ == StatusDumpBlock
        || status_ == StatusProofMarker;
}

// ---------------------------------------------------------------------------
// Sending

QByteArray HlifTransport::BuildFrame(const QByteArray& body, char terminator)
{
    return LinkFrame::build(body, terminator);
}

void HlifTransport::RequestStop()
{
    SerialLog::endRepeats();
    if (!stopRequested_)
        writeSerialLog(QStringLiteral("= Program stopping: nothing more is sent to the instrument ="));
    stopRequested_ = true;
    cancel_ = true;
}

void HlifTransport::DataSend(const QByteArray& Datas, bool InitFlag)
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

void HlifTransport::request(const QByteArray& frame, int statusCode)
{
    status_ = statusCode;
    DataSend(frame, true);
}

bool HlifTransport::exchange(const QByteArray& body, int statusCode)
{
    status_ = statusCode;
    answerSpoilt_ = false;
    DataSend(BuildFrame(body, LinkFrame::EOT), true);
    return waitExchange(statusCode);
}

void HlifTransport::sendClockRequest(const QByteArray& body, bool fresh)
{
    dropPendingInput("before the request", false);
    status_ = StatusRead;
    if (fresh)
        retryCount_ = 0;
    DataSend(BuildFrame(body, LinkFrame::EOT), fresh);
    clockRequest_ = true;
}

void HlifTransport::sendOnce(const QByteArray& body, int statusCode)
{
    status_ = statusCode;
    DataSend(BuildFrame(body, LinkFrame::EOT), true);
    retryCount_ = retry_;
}

// ---------------------------------------------------------------------------
// Receiving

void HlifTransport::onSerialEvent(int eventCode)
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
        client_.lineEvent(eventCode);
        break;
    default:
        onSerialError(eventCode);
        break;
    }
}

void HlifTransport::onSerialData()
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

void HlifTransport::discardReceived(const QByteArray& bytes, const char* why)
{
    if (bytes.isEmpty())
        return;
    if (owedBlockBytes_ > 0)
        owedBlockBytes_ = qMax<qint64>(0, owedBlockBytes_ - bytes.size());
    writeSerialLog(QStringLiteral("<<< %1 bytes received %2, discarded >>> %3")
                       .arg(bytes.size())
                       .arg(QLatin1String(why), QString::fromLatin1(bytes.left(16).toHex(' ').toUpper())));
    client_.unaskedBytes(bytes.size(), true);
}

void HlifTransport::dropPendingInput(const char* why, bool pump)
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

void HlifTransport::discardHeldInput(const char* why)
{
    PortControl* port = activePort();
    if (port->PortOpen() && port->HasReceivedData())
        discardReceived(port->ReceivedData(), why);
}

QByteArray HlifTransport::takeReceived()
{
    return std::exchange(receiveText_, {});
}

QByteArray HlifTransport::takeFirstFrame()
{
    const qsizetype end = LinkFrame::firstTerminator(receiveText_.indexOf(LinkFrame::ETB) + 1,
                                                     receiveText_.indexOf(LinkFrame::EOT) + 1, 0);
    const QByteArray frame = receiveText_.left(end);
    receiveText_.remove(0, end);
    logFrameRead(frame);
    return frame;
}

void HlifTransport::blockAnswerUnderWay()
{
    // The line is busy with the block for a while yet: what was held back so
    // that no request waits for it is written now.
    SerialLog::writeHeldLines();
    if (answerBegins_)
        std::exchange(answerBegins_, {})();
}

void HlifTransport::writeBlockBytes(const QByteArray& bytes)
{
    if (!bytes.isEmpty())
        blockAnswerUnderWay();
    // Only the rest of the running block is taken: bytes past the block would
    // land on the next block's place (or past the end of the image) and are
    // dropped.
    const qint64 room = qMax<qint64>(0, BlockBytes - blockReceived_);
    const qint64 taken = qMin<qint64>(bytes.size(), room);
    if (taken < bytes.size()) {
        discardReceived(bytes.mid(taken), "beyond the memory block");
        if (client_.extraBytesSpoilBlock(dumpOffset_, bytes.size() - taken))
            return;
    }
    blockBytes_.append(bytes.constData(), taken);
    blockReceived_ += taken;
    if (blockReceived_ < BlockBytes)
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

bool HlifTransport::storeBlock()
{
    // A read that took the block for itself (the proof of a copy) writes
    // nothing.
    if (blockSink_)
        return blockSink_(blockBytes_);
    return client_.storeBlock(dumpOffset_, blockBytes_);
}

void HlifTransport::onInfraredEvent(int eventCode)
{
    switch (eventCode) {
    case PortControl::DataReceived:
        onInfraredData();
        break;
    case PortControl::IrConnected:
    case PortControl::IrOutOfRange:
        client_.lineEvent(eventCode);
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

void HlifTransport::onInfraredData()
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

void HlifTransport::brokenFrame()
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

void HlifTransport::runFrameLoop()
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
        if (start != 0)
            client_.unaskedBytes(start < 0 ? frame.size() : start, false);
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
        if (!client_.answersLastRequest(frame)) {
            writeSerialLog(QStringLiteral("<<< Reply to another command, discarded >>>"));
            continue;
        }
        const bool blockFrame = frame.endsWith(ETB);
        if (client_.takeReply(frame)) {
            if (blockFrame)
                DataSend(blockAnswer(lastFrame_, ACK, headLength), true);
            else
                status_ = StatusSuccess;
        } else {
            askAgain();
        }
    }
}

void HlifTransport::onSerialError(int eventCode)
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
        if (client_.connecting())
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
// Clock

void HlifTransport::onLinkTick()
{
    ++tickCount_;
    // Lines held for the next block's answer, which has not begun in a tick:
    // on file, should the program be ended while it waits.
    SerialLog::writeHeldLines();
    if (quietTicks_ < 1000000)
        ++quietTicks_;
    // Qt tells no modem-line change; the serial control looks on every tick.
    serial_->PollLines();
    // A marker's answer is judged only whole, whatever pause its fields
    // leave: one that never ends is unanswered when its time is out.
    if (exchangePending() && status_ != StatusProofMarker && quietTicks_ >= kBrokenFrameQuietTicks
        && receiveText_.contains(LinkFrame::CR) && !frameEnded(receiveText_))
        brokenFrame();
    client_.clockStep();

    if (pollCountdown_ > 0) {
        --pollCountdown_;
    } else {
        infrared_->Poll();
        pollCountdown_ = 5;
    }
}

void HlifTransport::replyTimeoutStep()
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
            owedBlockBytes_ = qMax<qint64>(0, BlockBytes - blockReceived_);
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

void HlifTransport::failTimedOutExchange()
{
    status_ = StatusFailure;
    Globals::ReplyReceived = false;
    lineUnsettled_ = true;
    owedBlockBytes_ = -1;
}

void HlifTransport::failBeyondWaitLimit()
{
    writeSerialLog(QStringLiteral("= no answer within the wait limit ="));
    failTimedOutExchange();
}

// ---------------------------------------------------------------------------
// Waits

bool HlifTransport::pumpWhile(const std::function<bool()>& waiting, qint64 boundMs)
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

void HlifTransport::takeWaitingData()
{
    // Bytes the port already holds are taken here, not on the port's queued
    // notice: that notice costs every reply one more pass through the event
    // loop before the next frame can leave. The notice then finds nothing.
    if (serial_->PortOpen() && serial_->HasReceivedData())
        onSerialData();
}

qint64 HlifTransport::exchangeBoundMs() const
{
    // Every send of the exchange may wait its whole time-out.
    const qint64 ticks = qint64(qMax(retry_, 0) + 1) * (qMax(timeoutTicks_, 0) + 2) + 20;
    return ticks * 100 * 2 + kWaitSlackMs;
}

bool HlifTransport::waitExchange(int statusCode)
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

bool HlifTransport::WaitTicks(int ticks)
{
    tickCount_ = 0;
    const qint64 bound = qint64(qMax(ticks, 0)) * 100 * 2 + kWaitSlackMs;
    return pumpWhile([this, ticks] { return tickCount_ < ticks; }, bound);
}

void HlifTransport::settleLine()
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

void HlifTransport::waitQuiet(int ticks, const std::function<bool()>& goesOn)
{
    quietTicks_ = 0;
    pumpWhile([this, ticks, &goesOn] { return goesOn() && !cancel_ && quietTicks_ < ticks; }, exchangeBoundMs());
}

bool HlifTransport::refuseWhenStopping(const QByteArray& body)
{
    if (!stopRequested_)
        return false;
    writeSerialLog(QStringLiteral("<<< program stopping: %1 not sent >>>").arg(QString::fromLatin1(body.left(4))));
    status_ = StatusCancelled;
    return true;
}

bool HlifTransport::portGone()
{
    if (activePort()->PortOpen())
        return false;
    // Nothing can answer on a closed port (a converter pulled out): the
    // exchange fails at once instead of waiting out every retry.
    status_ = StatusFailure;
    Globals::ReplyReceived = false;
    return true;
}

// ---------------------------------------------------------------------------
// Memory blocks

HlifTransport::BlockAnswer::BlockAnswer(HlifTransport& transport, const std::function<void()>& answerBegins)
    : transport_(transport)
{
    transport_.answerBegins_ = answerBegins;
}

HlifTransport::BlockAnswer::~BlockAnswer()
{
    if (transport_.answerBegins_)
        std::exchange(transport_.answerBegins_, {})();
}

bool HlifTransport::readBlock(int block, const std::function<bool(QByteArrayView)>& sink)
{
    // The refusals name the command only ("EP,R"), not the block.
    static const QByteArray command = QByteArrayLiteral("EP,R,");
    dumpOffset_ = qint64(block) * BlockBytes;
    blockReceived_ = 0;
    copiedBlockAddress_ = -1;
    // Emptied but kept: the next block fills the same room.
    blockBytes_.resize(0);
    blockBytes_.reserve(BlockBytes);
    infrared_->setBlockLength(BlockBytes);
    DataSend(BuildFrame(command + LinkFrame::blockNumber(block), LinkFrame::EOT), true);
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

void HlifTransport::abandonBlockRead()
{
    if (status_ != StatusDumpBlock)
        return;
    lineUnsettled_ = true;
    owedBlockBytes_ = qMax<qint64>(0, BlockBytes - blockReceived_);
    status_ = StatusReady;
}

// ---------------------------------------------------------------------------
// Serial log

void HlifTransport::logFrameRead(const QByteArray& frame)
{
    SerialLog::exchangeLine(modMain::LoadResText(TextFrameRead, {LinkFrame::showControlChars(frame)}));
}
