#include "platform/SerialPortControl.h"

#include "platform/TtyLine.h"
#include "platform/UsbPortFinder.h"

#include <QMetaObject>

SerialPortControl::SerialPortControl(QObject* parent) : PortControl(parent), line_(new TtyLine(this))
{
    connect(line_, &TtyLine::received, this, &SerialPortControl::onReceived);
    connect(line_, &TtyLine::failed, this, [this](TtyLine::Failure failure) { onFailed(int(failure)); });
}

SerialPortControl::~SerialPortControl() = default;

QString SerialPortControl::deviceForPort(int port)
{
    return UsbPortNames::devicePathForPort(port);
}

PortControl::OpenFault SerialPortControl::faultOf(int openResult)
{
    switch (TtyLine::OpenResult(openResult)) {
    case TtyLine::OpenResult::Opened:
        return OpenFault::None;
    case TtyLine::OpenResult::NotFound:
        return OpenFault::NotFound;
    case TtyLine::OpenResult::PermissionDenied:
        return OpenFault::PermissionDenied;
    case TtyLine::OpenResult::Busy:
        return OpenFault::Busy;
    case TtyLine::OpenResult::Failed:
        break;
    }
    return OpenFault::Other;
}

bool SerialPortControl::PortOpen() const
{
    return line_->isOpen();
}

bool SerialPortControl::setPortOpen(bool open)
{
    if (!open) {
        line_->close();
        pending_.clear();
        lines_ = 0;
        return true;
    }
    if (line_->isOpen())
        return true;
    const QString device = PortName();
    if (device.isEmpty()) {
        openFault_ = OpenFault::NotFound;
        openError_.clear();
        return false;
    }
    const TtyLine::OpenResult result =
        line_->open(device, options_.settings(), options_.handshaking(), options_.dtr(), options_.rts());
    openFault_ = faultOf(int(result));
    openError_ = line_->openError();
    if (result != TtyLine::OpenResult::Opened)
        return false;
    // Lines start off; the first look raises the change that starts the
    // connection.
    lines_ = 0;
    linesReadable_ = true;
    lost_ = false;
    pending_.clear();
    return true;
}

void SerialPortControl::setCommPort(int port)
{
    commPort_ = port;
}

QString SerialPortControl::PortName() const
{
    return portName_.isEmpty() ? deviceForPort(commPort_) : portName_;
}

void SerialPortControl::setPortName(const QString& device)
{
    portName_ = device;
}

bool SerialPortControl::SendText(const QByteArray& data)
{
    return line_->write(data);
}

QByteArray SerialPortControl::ReceivedData()
{
    QByteArray bytes;
    bytes.swap(pending_);
    return bytes;
}

bool SerialPortControl::InputMayWait() const
{
    return !pending_.isEmpty() || line_->inputWaiting();
}

void SerialPortControl::PollLines()
{
    if (!line_->isOpen() || lost_)
        return;
    int now = LineCts | LineDsr;
    if (linesReadable_) {
        const auto read = line_->modemLines();
        if (read)
            now = *read & (LineCts | LineDsr);
        else
            linesReadable_ = false; // stays so until the port opens again
    }
    const int changed = now ^ lines_;
    lines_ = now;
    if (changed & LineCts)
        raise(CtsChanged);
    if (changed & LineDsr)
        raise(DsrChanged);
}

void SerialPortControl::raise(int eventCode)
{
    QMetaObject::invokeMethod(
        this,
        [this, eventCode] {
            if (line_->isOpen())
                emit portEvent(eventCode);
        },
        Qt::QueuedConnection);
}

void SerialPortControl::onReceived()
{
    pending_ += line_->takeReceived();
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

void SerialPortControl::onFailed(int failure)
{
    switch (TtyLine::Failure(failure)) {
    case TtyLine::Failure::LineLost:
        if (lost_)
            return;
        // Both lines drop with the converter. The port is closed first, so
        // that the owner, hearing of the lost line, sees the port as it is.
        lost_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!line_->isOpen())
                    return;
                lines_ = 0;
                line_->close();
                pending_.clear();
                openFault_ = OpenFault::NotFound;
                openError_.clear();
                emit portEvent(CtsChanged);
            },
            Qt::QueuedConnection);
        break;
    case TtyLine::Failure::ReadFailed:
        // A failing read repeats with every notification; one event until
        // the owner has seen it is enough.
        if (!readErrorQueued_) {
            readErrorQueued_ = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    readErrorQueued_ = false;
                    if (line_->isOpen())
                        emit portEvent(PortOverrun);
                },
                Qt::QueuedConnection);
        }
        break;
    case TtyLine::Failure::WriteFailed:
        raise(SendOverflow);
        break;
    case TtyLine::Failure::Other:
        raise(DeviceControlError);
        break;
    }
}
