#include "link/HlifTransport.h"

#include "common/Globals.h"
#include "common/MessageCatalog.h"
#include "common/SharedFunctions.h"
#include "link/LinkFrame.h"
#include "link/ResendRule.h"
#include "link/SerialLog.h"
#include "platform/QTimerTickSource.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <utility>

namespace {

constexpr int TextFrameRead = 5549;    // "R : ~1"
constexpr int TextFrameWritten = 5552; // "W : ~1"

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

} // namespace

HlifTransport::HlifTransport(std::unique_ptr<PortControl> serial, std::unique_ptr<PortControl> infrared,
                             std::unique_ptr<TickSource> ticks, Client& client, QObject* parent)
    : QObject(parent)
    , ports_(std::move(serial), std::move(infrared))
    , ticks_(std::move(ticks))
    , client_(client)
{
    if (!ticks_)
        ticks_ = std::make_unique<QTimerTickSource>();

    connect(ports_.serial(), &PortControl::portEvent, this, &HlifTransport::onSerialEvent);
    connect(ports_.infrared(), &PortControl::portEvent, this, &HlifTransport::onInfraredEvent);
    connect(ticks_.get(), &TickSource::linkTick, this, &HlifTransport::onLinkTick);
}

HlifTransport::~HlifTransport()
{
    ticks_->setLinkTimerRunning(false);
    ticks_->setReadingTimerRunning(false);
    ports_.serial()->disconnect(this);
    ports_.infrared()->disconnect(this);
    ports_.close();
}

void HlifTransport::Initialise()
{
    status_ = StatusIdle;
    ports_.initialise();
    lastFrame_.clear();
    ticks_->setLinkTimerRunning(true);
    ticks_->setReadingTimerRunning(false);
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
        SerialLog::writeLine(QStringLiteral("= Program stopping: nothing more is sent to the instrument ="));
    stopRequested_ = true;
    cancel_ = true;
}

void HlifTransport::DataSend(const QByteArray& Datas, bool InitFlag)
{
    // The one door every frame leaves by (commands, resends, block answers,
    // probes, live readings): closed once the program is stopping.
    if (stopRequested_) {
        SerialLog::writeLine(
            QStringLiteral("<<< program stopping: %1 not sent >>>").arg(LinkFrame::showControlChars(Datas.mid(5, 4))));
        return;
    }
    receiveText_.clear();
    ports_.send(Datas);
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
    if (!ports_.serial()->PortOpen() && !(lineChange && ports_.serialComm()))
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
    const QByteArray received = ports_.serial()->ReceivedData();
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
    SerialLog::writeLine(QStringLiteral("<<< %1 bytes received %2, discarded >>> %3")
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
    block_.runAnswerBegins();
}

void HlifTransport::writeBlockBytes(const QByteArray& bytes)
{
    if (!bytes.isEmpty())
        blockAnswerUnderWay();
    // Only the rest of the running block is taken: bytes past the block would
    // land on the next block's place (or past the end of the image) and are
    // dropped.
    const qint64 taken = qMin<qint64>(bytes.size(), block_.room());
    if (taken < bytes.size()) {
        discardReceived(bytes.mid(taken), "beyond the memory block");
        if (client_.extraBytesSpoilBlock(block_.offset(), bytes.size() - taken))
            return;
    }
    block_.append(bytes.constData(), taken);
    if (!block_.whole())
        return;
    if (!storeBlock()) {
        status_ = StatusFailure;
        return;
    }
    block_.taken();
    status_ = StatusSuccess;
}

bool HlifTransport::storeBlock()
{
    // A read that took the block for itself (the proof of a copy) writes
    // nothing.
    if (block_.hasSink())
        return block_.toSink();
    return client_.storeBlock(block_.offset(), block_.bytes());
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
        const int error = ports_.infrared()->ErrorNumber();
        status_ = StatusFailure;
        SerialLog::writeLine(QStringLiteral("Soket Error[%1](%2)").arg(modMain::GeneralDateNow()).arg(error));
        emit IrDAError(error);
        break;
    }
    default:
        status_ = StatusFailure;
        SerialLog::writeLine(QStringLiteral("IrDA Error[%1][%2] (%3)")
                                 .arg(modMain::GeneralDateNow())
                                 .arg(eventCode)
                                 .arg(ports_.infrared()->ErrorNumber()));
        break;
    }
}

void HlifTransport::onInfraredData()
{
    emit StsTransmit();
    quietTicks_ = 0;
    if (!exchangePending()) {
        discardReceived(ports_.infrared()->ReceivedData(), "with no exchange running");
        emit StsIdle();
        return;
    }
    Globals::ReplyReceived = true;
    const bool block = status_ == StatusDumpBlock;
    if (!block)
        receiveText_ += ports_.infrared()->ReceivedData();
    if (cancelEndsExchange()) {
        status_ = StatusCancelled;
        receiveText_.clear();
    } else if (block) {
        // The control has collected a whole block: it is checked and stored
        // as every block of the serial line is.
        writeBlockBytes(ports_.infrared()->TakeCollectedBlock());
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
            SerialLog::writeLine(QStringLiteral("<<< No frame start, discarded >>>"));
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
            SerialLog::writeLine(QStringLiteral("<<< Checksum error >>>"));
            answerSpoilt_ = true;
            askAgain();
            continue;
        }
        if (!client_.answersLastRequest(frame)) {
            SerialLog::writeLine(QStringLiteral("<<< Reply to another command, discarded >>>"));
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
    const std::optional<LinkPorts::SerialError> error = LinkPorts::serialError(eventCode);
    if (!error || (eventCode == PortControl::SendOverflow && client_.connecting()))
        return;
    SerialLog::writeLine(modMain::LoadResText(error->textId, {modMain::GeneralDateNow()}));
    // Idle, the error only ends nothing; during an exchange it fails it.
    status_ = !error->failsOnlyAnExchange || exchangePending() ? StatusFailure : StatusSuccess;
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
    ports_.serial()->PollLines();
    // A marker's answer is judged only whole, whatever pause its fields
    // leave: one that never ends is unanswered when its time is out.
    if (exchangePending() && status_ != StatusProofMarker && quietTicks_ >= kBrokenFrameQuietTicks
        && receiveText_.contains(LinkFrame::CR) && !frameEnded(receiveText_))
        brokenFrame();
    client_.clockStep();
    ports_.tick();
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
            SerialLog::writeLine(QStringLiteral("= timeout ="));
            binaryRetry_ = true;
            cancel_ = true;
            // The block may still come; it must not land in the next one.
            lineUnsettled_ = true;
            owedBlockBytes_ = block_.owed();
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
    SerialLog::writeLine(QStringLiteral("= no answer within the wait limit ="));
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
    if (ports_.serial()->PortOpen() && ports_.serial()->HasReceivedData())
        onSerialData();
    // The same for the infrared control once it holds a reply or a whole
    // block (a block begun is not handed over).
    if (ports_.infrared()->PortOpen() && ports_.infrared()->HasDataToHandOver())
        onInfraredData();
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
    SerialLog::writeLine(QStringLiteral("= waiting for a late answer ="));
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
    SerialLog::writeLine(
        QStringLiteral("<<< program stopping: %1 not sent >>>").arg(QString::fromLatin1(body.left(4))));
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
    transport_.block_.setAnswerBegins(answerBegins);
}

HlifTransport::BlockAnswer::~BlockAnswer()
{
    transport_.block_.runAnswerBegins();
}

bool HlifTransport::readBlock(int block, const std::function<bool(QByteArrayView)>& sink)
{
    static const QByteArray command = QByteArrayLiteral("EP,R,");
    block_.begin(block);
    ports_.infrared()->setBlockLength(BlockBytes);
    DataSend(BuildFrame(command + LinkFrame::blockNumber(block), LinkFrame::EOT), true);
    status_ = StatusDumpBlock;
    // The sink belongs to this read alone: whatever comes after it goes to
    // the image as before.
    block_.setSink(sink);
    // The infrared control hands a block over only once all of it has come:
    // its answer is on the line from now on, for as long as the block takes.
    if (ports_.infraredActive())
        blockAnswerUnderWay();
    waitExchange(StatusDumpBlock);
    block_.setSink({});
    // What the port already holds behind a whole block is more than the one
    // answer the request asked for.
    if (status_ == StatusSuccess)
        discardHeldInput("beyond the memory block");
    // Back to text: a reply after the dump must not be collected as a block.
    ports_.infrared()->setBlockLength(0);
    return status_ == StatusSuccess;
}

void HlifTransport::abandonBlockRead()
{
    if (status_ != StatusDumpBlock)
        return;
    lineUnsettled_ = true;
    owedBlockBytes_ = block_.owed();
    status_ = StatusReady;
}

// ---------------------------------------------------------------------------
// Serial log

void HlifTransport::logFrameRead(const QByteArray& frame)
{
    SerialLog::exchangeLine(modMain::LoadResText(TextFrameRead, {LinkFrame::showControlChars(frame)}));
}
