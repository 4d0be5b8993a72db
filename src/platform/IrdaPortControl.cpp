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
            // The adapter is gone: report it, then give the tty up.
            raiseError(ErrorTimedOut);
            QMetaObject::invokeMethod(
                this, [this] { setPortOpen(false); }, Qt::QueuedConnection);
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
        line_->close();
        connected_ = false;
        pending_.clear();
        partialBlock_.clear();
        blocks_.clear();
        return true;
    }
    if (line_->isOpen())
        return true;
    if (!Available())
        return false;
    const TtyLine::OpenResult result =
        line_->open(device_, options_.settings(), options_.handshaking(), options_.dtr(), options_.rts());
    if (result == TtyLine::OpenResult::Opened) {
        connected_ = false;
        return true;
    }
    raiseError(result == TtyLine::OpenResult::Busy ? ErrorPortBusy : ErrorTimedOut);
    return false;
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

QByteArray IrdaPortControl::TakeCollectedBlock()
{
    return blocks_.isEmpty() ? QByteArray() : blocks_.takeFirst();
}

void IrdaPortControl::Poll()
{
    if (!line_->isOpen())
        return;
    // An IrCOMM tty raises carrier or DSR while the remote side is in range;
    // a tty without readable lines is taken as always connected.
    const auto lines = remoteLines();
    const bool present = !lines || (*lines & (LineCts | LineDsr | 0x80)) != 0;
    if (present == connected_)
        return;
    // Whatever the link read from one device must not be taken for the next
    // one put in the beam: leaving is news as much as coming.
    connected_ = present;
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
        raise(DataReceived);
    }
}
