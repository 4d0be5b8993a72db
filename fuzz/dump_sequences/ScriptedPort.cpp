#include "ScriptedPort.h"

#include "link/LinkFrame.h"

#include <QMetaObject>

#include <algorithm>

namespace {

constexpr int BlockBytes = 512;

// The body of a frame the link sent ("EP,R,0001"), empty when it has none.
QByteArray bodyOf(const QByteArray& frame)
{
    if (frame.size() < LinkFrame::Overhead || frame.at(0) != LinkFrame::STX)
        return {};
    return frame.mid(5, frame.size() - LinkFrame::Overhead);
}

// A memory block of one of the forms the stop and probe rules tell apart.
QByteArray block(int form)
{
    switch (form % 4) {
    case 0:
        return QByteArray(BlockBytes, char(0xFF)); // erased
    case 1:
        return QByteArray(BlockBytes, char(0x00)); // used
    case 2:
        return QByteArray(BlockBytes / 2, char(0x00)) + QByteArray(BlockBytes / 2, char(0xFF)); // half used
    default: {
        // Used but for one erased 16-byte record in the middle.
        QByteArray b(BlockBytes, char(0x5A));
        b.replace(256, 16, QByteArray(16, char(0xFF)));
        return b;
    }
    }
}

} // namespace

ScriptedPort::ScriptedPort(const std::uint8_t* script, std::size_t size) : script_(script), size_(size) {}

bool ScriptedPort::setPortOpen(bool open)
{
    open_ = open;
    seenLines_ = 0;
    if (!open)
        readable_.clear();
    return true;
}

bool ScriptedPort::SendText(const QByteArray& data)
{
    if (!open_)
        return false;
    ++sends_;
    answer(data);
    return true;
}

QByteArray ScriptedPort::ReceivedData()
{
    QByteArray bytes;
    bytes.swap(readable_);
    return bytes;
}

void ScriptedPort::PollLines()
{
    if (!open_)
        return;
    const int changed = lines_ ^ seenLines_;
    seenLines_ = lines_;
    if (changed & LineCts)
        raise(CtsChanged);
    if (changed & LineDsr)
        raise(DsrChanged);
}

std::uint8_t ScriptedPort::next()
{
    return at_ < size_ ? script_[at_++] : 0;
}

QByteArray ScriptedPort::take(std::size_t n)
{
    n = std::min(n, size_ - at_);
    QByteArray bytes(reinterpret_cast<const char*>(script_ + at_), qsizetype(n));
    at_ += n;
    return bytes;
}

void ScriptedPort::answer(const QByteArray& sent)
{
    const QByteArray body = bodyOf(sent);
    if (!scriptRunning_) {
        if (body.startsWith("RC,R"))
            deliver(LinkFrame::build("RC,R,MV-4820 Ver1.00", LinkFrame::EOT), 0);
        return;
    }
    if (at_ >= size_)
        return; // the instrument has fallen silent
    const std::uint8_t step = next();
    const int param = step >> 3;
    const QByteArray head = body.left(5);
    switch (step & 7) {
    case 0: // a whole memory block, in pieces
    case 1:
        deliver(block(param & 3), 16 * ((param >> 2) + 1));
        break;
    case 2: // a framed acknowledgement: ACK, busy (SUB) or NAK
        deliver(LinkFrame::build(head + QByteArray(1, "\x06\x1A\x15\x06"[param & 3]), LinkFrame::EOT), 0);
        break;
    case 3: // a framed reply with script bytes, ended by EOT or ETB
        deliver(LinkFrame::build(head + take(next()), param & 1 ? LinkFrame::ETB : LinkFrame::EOT), 0);
        break;
    case 4: // raw script bytes, in pieces
        deliver(take(next()), param);
        break;
    case 5: // silence
        break;
    case 6: // the line drops or comes back
        lines_ = param & 1 ? (LineCts | LineDsr) : 0;
        break;
    default: { // a port error
        static const int errors[] = {BreakSignal, FramingError, PortOverrun,        ReceiveOverflow,
                                     ParityError, SendOverflow, DeviceControlError, DataReceived};
        raise(errors[param & 7]);
        break;
    }
    }
}

void ScriptedPort::deliver(const QByteArray& bytes, int piece)
{
    if (bytes.isEmpty())
        return;
    const qsizetype step = piece > 0 ? piece : bytes.size();
    for (qsizetype at = 0; at < bytes.size(); at += step) {
        const QByteArray part = bytes.mid(at, step);
        ++pending_;
        QMetaObject::invokeMethod(
            this,
            [this, part] {
                --pending_;
                if (!open_)
                    return;
                readable_ += part;
                emit portEvent(DataReceived);
            },
            Qt::QueuedConnection);
    }
}

void ScriptedPort::raise(int eventCode)
{
    ++pending_;
    QMetaObject::invokeMethod(
        this,
        [this, eventCode] {
            --pending_;
            emit portEvent(eventCode);
        },
        Qt::QueuedConnection);
}
