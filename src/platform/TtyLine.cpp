#include "platform/TtyLine.h"

#include "platform/PortControl.h"

#include <QFile>

#include <cerrno>
#include <poll.h>
#include <unistd.h>

TtyLine::TtyLine(QObject* parent) : QObject(parent)
{
    connect(&port_, &QSerialPort::readyRead, this, [this] {
        received_ += port_.readAll();
        emit received();
    });
    connect(&port_, &QSerialPort::errorOccurred, this, &TtyLine::onError);
}

TtyLine::~TtyLine()
{
    // Closing emits nothing the line still needs to hear about.
    port_.disconnect(this);
    if (port_.isOpen())
        port_.close();
}

TtyLine::OpenResult TtyLine::open(const QString& device, const SerialSettings& settings, int handshaking, bool dtr,
                                  bool rts)
{
    if (port_.isOpen())
        return OpenResult::Opened;
    received_.clear();
    port_.setPortName(device);
    // Settings given before opening are applied by Qt when it opens.
    port_.setBaudRate(settings.baudRate);
    port_.setParity(settings.parity);
    port_.setDataBits(settings.dataBits);
    port_.setStopBits(settings.stopBits);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    lastError_ = QSerialPort::NoError;
    lastErrorText_.clear();
    if (!port_.open(QIODevice::ReadWrite)) {
        // The error handler has cleared the port's own error already.
        const auto error = port_.error() != QSerialPort::NoError ? port_.error() : lastError_;
        openError_ = port_.error() != QSerialPort::NoError ? port_.errorString() : lastErrorText_;
        port_.clearError();
        int accessErrno = 0;
        if (error == QSerialPort::PermissionError && ::access(QFile::encodeName(device).constData(), R_OK | W_OK) != 0)
            accessErrno = errno;
        return classifyOpenFailure(error, accessErrno);
    }
    openError_.clear();
    // Some drivers refuse a rate or a mode only now; keep the port anyway,
    // the line then runs with what the driver took.
    applySettings(settings);
    applyHandshaking(handshaking);
    applyDtr(dtr);
    applyRts(rts);
    port_.clear();
    lost_ = false;
    return OpenResult::Opened;
}

TtyLine::OpenResult TtyLine::classifyOpenFailure(QSerialPort::SerialPortError error, int accessErrno)
{
    switch (error) {
    case QSerialPort::NoError:
        return OpenResult::Opened;
    case QSerialPort::DeviceNotFoundError:
        return OpenResult::NotFound;
    case QSerialPort::PermissionError:
        if (accessErrno == EACCES || accessErrno == EPERM || accessErrno == EROFS)
            return OpenResult::PermissionDenied;
        if (accessErrno == ENOENT)
            return OpenResult::NotFound;
        return OpenResult::Busy;
    default:
        return OpenResult::Failed;
    }
}

void TtyLine::close()
{
    if (port_.isOpen())
        port_.close();
    port_.clearError();
    received_.clear();
}

bool TtyLine::isOpen() const
{
    return port_.isOpen();
}

bool TtyLine::applySettings(const SerialSettings& settings)
{
    if (!port_.isOpen())
        return true;
    const bool ok = port_.setBaudRate(settings.baudRate) && port_.setParity(settings.parity)
        && port_.setDataBits(settings.dataBits) && port_.setStopBits(settings.stopBits);
    port_.clearError();
    return ok;
}

void TtyLine::applyHandshaking(int handshaking)
{
    if (!port_.isOpen())
        return;
    QSerialPort::FlowControl flow = QSerialPort::NoFlowControl;
    if (handshaking == PortControl::RtsCts || handshaking == PortControl::RtsCtsXonXoff)
        flow = QSerialPort::HardwareControl;
    else if (handshaking == PortControl::XonXoff)
        flow = QSerialPort::SoftwareControl;
    port_.setFlowControl(flow);
    port_.clearError();
}

void TtyLine::applyDtr(bool on)
{
    if (!port_.isOpen())
        return;
    port_.setDataTerminalReady(on); // refused on a pseudo-terminal: harmless
    port_.clearError();
}

void TtyLine::applyRts(bool on)
{
    // Qt refuses RTS while hardware handshaking drives it; nothing to do then.
    if (!port_.isOpen() || port_.flowControl() == QSerialPort::HardwareControl)
        return;
    port_.setRequestToSend(on);
    port_.clearError();
}

bool TtyLine::hungUp()
{
    const auto fd = port_.handle();
    if (!port_.isOpen() || fd < 0)
        return false;
    pollfd probe{int(fd), POLLIN, 0};
    return ::poll(&probe, 1, 0) > 0 && (probe.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

void TtyLine::reportLost()
{
    if (!port_.isOpen() || lost_)
        return;
    lost_ = true;
    emit failed(Failure::LineLost);
}

std::optional<int> TtyLine::modemLines()
{
    if (!port_.isOpen())
        return std::nullopt;
    lastError_ = QSerialPort::NoError;
    const QSerialPort::PinoutSignals pins = port_.pinoutSignals();
    if (lastError_ != QSerialPort::NoError || port_.error() != QSerialPort::NoError) {
        port_.clearError();
        return std::nullopt;
    }
    int bits = 0;
    if (pins & QSerialPort::ClearToSendSignal)
        bits |= PortControl::LineCts;
    if (pins & QSerialPort::DataSetReadySignal)
        bits |= PortControl::LineDsr;
    if (pins & QSerialPort::DataCarrierDetectSignal)
        bits |= 0x80;
    return bits;
}

bool TtyLine::write(const QByteArray& data)
{
    if (!port_.isOpen())
        return false;
    // Nothing of an earlier frame waits in Qt's buffer: the frame goes to the
    // driver at once, without Qt arming its write notifier (which wakes the
    // event loop) only to find the buffer empty again.
    const qsizetype taken = port_.bytesToWrite() == 0 ? writeDirectly(data) : 0;
    if (taken == data.size())
        return true;
    // The rest, and any failure, goes Qt's way: it reports errors as it always has.
    const QByteArray rest = taken > 0 ? data.sliced(taken) : data;
    if (port_.write(rest) != rest.size())
        return false;
    // Qt would write on its next pass through the event loop, after whatever
    // else waits there (a repaint can take tens of milliseconds), and every
    // exchange would wait for it. The frame leaves now; what the driver cannot
    // take at once still goes when the port can take it.
    port_.flush();
    return true;
}

qsizetype TtyLine::writeDirectly(const QByteArray& data)
{
    const auto fd = port_.handle();
    if (fd < 0)
        return 0;
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(int(fd), data.constData() + done, size_t(data.size() - done));
        if (n > 0)
            done += n;
        else if (n < 0 && errno == EINTR)
            continue;
        else
            break; // full (EAGAIN) or failing: left to Qt
    }
    return done;
}

QByteArray TtyLine::takeReceived()
{
    QByteArray bytes;
    bytes.swap(received_);
    return bytes;
}

bool TtyLine::inputWaiting() const
{
    if (!received_.isEmpty() || port_.bytesAvailable() > 0)
        return true;
    const auto fd = port_.handle();
    if (!port_.isOpen() || fd < 0)
        return false;
    pollfd ready{int(fd), POLLIN, 0};
    return ::poll(&ready, 1, 0) != 0;
}

void TtyLine::onError(QSerialPort::SerialPortError error)
{
    if (error != QSerialPort::NoError) {
        lastError_ = error;
        lastErrorText_ = port_.errorString();
    }
    switch (error) {
    case QSerialPort::NoError:
    case QSerialPort::UnsupportedOperationError: // modem lines of a pseudo-terminal
    case QSerialPort::TimeoutError:
    case QSerialPort::NotOpenError:
        break;
    case QSerialPort::DeviceNotFoundError:
    case QSerialPort::PermissionError:
    case QSerialPort::OpenError:
        // Reported by open() itself.
        break;
    case QSerialPort::ResourceError:
        reportLost();
        break;
    case QSerialPort::ReadError:
        // A hung-up terminal reads as end of file, which Qt calls a read
        // error; the line is gone all the same.
        if (hungUp())
            reportLost();
        else if (!lost_)
            emit failed(Failure::ReadFailed);
        break;
    case QSerialPort::WriteError:
        if (!lost_)
            emit failed(Failure::WriteFailed);
        break;
    case QSerialPort::UnknownError:
        if (port_.isOpen() && !lost_)
            emit failed(Failure::Other);
        break;
    }
    if (error != QSerialPort::NoError)
        port_.clearError();
}
