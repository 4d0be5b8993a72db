#include "platform/IrdaPortControl.h"

#include "platform/TtyLine.h"

#include <QFile>
#include <QMetaObject>
#include <QRegularExpression>

#include <utility>

#include <sys/stat.h>

namespace {
constexpr int kMaxQueuedBlocks = 64;
} // namespace

IrdaPortControl::IrdaPortControl(const QString& device, QObject* parent)
    : PortControl(parent)
    , line_(new TtyLine(this))
    , device_(device)
{
    connect(line_, &TtyLine::received, this, &IrdaPortControl::onReceived);
    connect(line_, &TtyLine::failed, this, [this](TtyLine::Failure failure) {
        if (failure == TtyLine::Failure::LineLost) {
            // The adapter is gone, and the remote side with it: told once,
            // while the port is still open, then the tty is given up and
            // looked for again.
            if (!lossTold_) {
                lossTold_ = true;
                if (connected_)
                    raise(IrOutOfRange);
                raiseError(ErrorTimedOut);
            }
            QMetaObject::invokeMethod(
                this, [this] { lose(); }, Qt::QueuedConnection);
        } else {
            raiseError(ErrorConnectionReset);
        }
    });
}

IrdaPortControl::~IrdaPortControl() = default;

IrdaPortControl* IrdaPortControl::fromEnvironment(QObject* parent)
{
    return new IrdaPortControl(qEnvironmentVariable("MV4820_IRCOMM_PORT"), parent);
}

bool IrdaPortControl::Available() const
{
    // An open tty is there to be used. Its name is looked at only while it is
    // closed: the link asks which channel is active around every request,
    // and each look is a call to the system. An adapter that goes while open
    // is told by its line (IrOutOfRange, 10060), which closes the tty.
    if (line_->isOpen())
        return true;
    if (device_.isEmpty())
        return false;
    struct stat info {};
    const QByteArray path = QFile::encodeName(device_);
    return ::stat(path.constData(), &info) == 0 && S_ISCHR(info.st_mode);
}

bool IrdaPortControl::PortOpen() const
{
    return line_->isOpen();
}

bool IrdaPortControl::setPortOpen(bool open)
{
    if (!open) {
        wanted_ = false;
        lose();
        return true;
    }
    wanted_ = true;
    if (line_->isOpen())
        return true;
    if (!Available())
        return false;
    if (openLine())
        return true;
    if (!lossTold_) {
        lossTold_ = true;
        raiseError(lastOpenBusy_ ? ErrorPortBusy : ErrorTimedOut);
    }
    return false;
}

void IrdaPortControl::lose()
{
    line_->close();
    connected_ = false;
    pending_.clear();
    partialBlock_.clear();
    blocks_.clear();
}

bool IrdaPortControl::openLine()
{
    const TtyLine::OpenResult result =
        line_->open(device_, options_.settings(), options_.handshaking(), options_.dtr(), options_.rts());
    lastOpenBusy_ = result == TtyLine::OpenResult::Busy;
    if (result != TtyLine::OpenResult::Opened)
        return false;
    connected_ = false;
    return true;
}

int IrdaPortControl::CommPort() const
{
    static const QRegularExpression trailingNumber(QStringLiteral("(\\d+)$"));
    const auto match = trailingNumber.match(device_);
    return match.hasMatch() ? match.captured(1).toInt() + 1 : 0;
}

void IrdaPortControl::setPortName(const QString& device)
{
    if (!line_->isOpen())
        device_ = device;
}

bool IrdaPortControl::SendText(const QByteArray& data)
{
    return line_->write(data);
}

QByteArray IrdaPortControl::ReceivedData()
{
    QByteArray bytes;
    bytes.swap(pending_);
    for (const QByteArray& block : std::as_const(blocks_))
        bytes += block;
    bytes += partialBlock_;
    blocks_.clear();
    partialBlock_.clear();
    return bytes;
}

bool IrdaPortControl::HasReceivedData() const
{
    return !pending_.isEmpty() || !blocks_.isEmpty() || !partialBlock_.isEmpty();
}

bool IrdaPortControl::HasDataToHandOver() const
{
    return !pending_.isEmpty() || !blocks_.isEmpty();
}

bool IrdaPortControl::InputMayWait() const
{
    // Told exactly: the link then lets the event loop run before a request
    // only when there is something to hand over, not on every request (a
    // pass that would paint the progress window while the request waits).
    return HasReceivedData() || line_->inputWaiting();
}

QByteArray IrdaPortControl::TakeCollectedBlock()
{
    return blocks_.isEmpty() ? QByteArray() : blocks_.takeFirst();
}

void IrdaPortControl::Poll()
{
    // Wanted and not open: the adapter went, or would not open. It is opened
    // as soon as it is there again; the remote side is looked for from the
    // next poll on.
    if (!line_->isOpen()) {
        if (wanted_ && Available())
            openLine();
        return;
    }
    // An IrCOMM tty raises carrier or DSR while the remote side is in range;
    // a tty without readable lines is taken as always connected.
    const auto lines = remoteLines();
    const bool present = !lines || (*lines & (LineCts | LineDsr | 0x80)) != 0;
    if (present == connected_)
        return;
    // Whatever the link read from one device must not be taken for the next
    // one put in the beam: leaving is news as much as coming.
    connected_ = present;
    // Once a remote side answers the beam, a later loss is news again (a
    // tty that keeps hanging up on reopening is told once, not each time).
    if (present)
        lossTold_ = false;
    raise(present ? IrConnected : IrOutOfRange);
}

std::optional<int> IrdaPortControl::remoteLines()
{
    return line_->modemLines();
}

void IrdaPortControl::setBlockLength(int length)
{
    // A new length starts a new collection: whatever was collected for an
    // earlier request must not land in the place of the next block.
    blockLength_ = qMax(0, length);
    partialBlock_.clear();
    blocks_.clear();
}

void IrdaPortControl::raise(int eventCode)
{
    QMetaObject::invokeMethod(
        this,
        [this, eventCode] {
            if (line_->isOpen())
                emit portEvent(eventCode);
        },
        Qt::QueuedConnection);
}

void IrdaPortControl::raiseBlockCollected()
{
    // One notice per block, unless the owner took it before the notice ran.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!blocks_.isEmpty() && line_->isOpen())
                emit portEvent(DataReceived);
        },
        Qt::QueuedConnection);
}

void IrdaPortControl::raiseError(int errorNumber)
{
    QMetaObject::invokeMethod(
        this,
        [this, errorNumber] {
            errorNumber_ = errorNumber;
            emit portEvent(IrSocketError);
        },
        Qt::QueuedConnection);
}

void IrdaPortControl::onReceived()
{
    const QByteArray bytes = line_->takeReceived();
    if (blockLength_ > 0) {
        partialBlock_ += bytes;
        takeIntoBlocks();
        return;
    }
    pending_ += bytes;
    if (dataQueued_)
        return;
    dataQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            dataQueued_ = false;
            if (!pending_.isEmpty() && line_->isOpen())
                emit portEvent(DataReceived);
        },
        Qt::QueuedConnection);
}

void IrdaPortControl::takeIntoBlocks()
{
    while (blockLength_ > 0 && partialBlock_.size() >= blockLength_) {
        if (blocks_.size() >= kMaxQueuedBlocks)
            blocks_.removeFirst(); // nobody is taking them; keep memory bounded
        blocks_.append(partialBlock_.left(blockLength_));
        partialBlock_.remove(0, blockLength_);
        raiseBlockCollected();
    }
}
