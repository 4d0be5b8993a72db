// The link's properties: the active channel and its port's settings (kept by
// the port's control), the reply time-out, the stored factory values, and
// the link's two clocks switched on and off.
#include "link/uclHlif.h"

void uclHlif::AddLog(const QString& vData)
{
    writeSerialLog(vData);
}

int uclHlif::Timeout() const
{
    return timeoutTicks_ >= 0 ? (timeoutTicks_ + 5) / 10 : -((-timeoutTicks_ + 5) / 10);
}

void uclHlif::setTimeout(int seconds)
{
    // Ten ticks a second; beyond an hour no answer is still coming.
    timeoutTicks_ = qBound(0, seconds, 3600) * 10;
}

bool uclHlif::infraredActive() const
{
    return !serialComm_ && infrared_->Available();
}

PortControl* uclHlif::activePort() const
{
    return infraredActive() ? infrared_.get() : serial_.get();
}

int uclHlif::CommPort() const
{
    return activePort()->CommPort();
}
void uclHlif::setCommPort(int port)
{
    serial_->setCommPort(port);
}
QString uclHlif::PortName() const
{
    return serial_->PortName();
}
void uclHlif::setPortName(const QString& device)
{
    serial_->setPortName(device);
}

bool uclHlif::PortOpen() const
{
    return activePort()->PortOpen();
}

void uclHlif::setPortOpen(bool open)
{
    portClosedOnPurpose_ = !open;
    PortControl* port = activePort();
    if (port->setPortOpen(open) || port != serial_.get() || open)
        return;
    // A refused opening is told by the owner, who knows when the serial log
    // is ready for it; a refused closing only leaves this trace.
    writeSerialLog(QStringLiteral("Port %1 could not be closed.").arg(port->PortName()));
}

PortControl::OpenFault uclHlif::PortOpenFault() const
{
    return activePort()->LastOpenFault();
}
QString uclHlif::PortOpenError() const
{
    return activePort()->LastOpenError();
}
bool uclHlif::InfraredAvailable() const
{
    return infrared_->Available();
}

bool uclHlif::DTREnable() const
{
    return activePort()->DTREnable();
}
void uclHlif::setDTREnable(bool on)
{
    activePort()->setDTREnable(on);
}
int uclHlif::Handshaking() const
{
    return activePort()->Handshaking();
}
void uclHlif::setHandshaking(int mode)
{
    activePort()->setHandshaking(mode);
}
bool uclHlif::RTSEnable() const
{
    return activePort()->RTSEnable();
}
void uclHlif::setRTSEnable(bool on)
{
    activePort()->setRTSEnable(on);
}
QString uclHlif::Settings() const
{
    return activePort()->Settings();
}

void uclHlif::setSettings(const QString& settings)
{
    if (!activePort()->setSettings(settings))
        writeSerialLog(QStringLiteral("Port settings \"%1\" refused.").arg(settings));
}

qint32 uclHlif::FactCal(int index) const
{
    return index >= 0 && index < int(factCal_.size()) ? factCal_[size_t(index)] : 0;
}

void uclHlif::setFactCal(int index, qint32 value)
{
    if (index >= 0 && index < int(factCal_.size()))
        factCal_[size_t(index)] = value;
}

bool uclHlif::DisConnect()
{
    status_ = StatusReady;
    tickCount_ = 0;
    return false;
}

bool uclHlif::TimerEnabled() const
{
    return ticks_->linkTimerRunning();
}
void uclHlif::setTimerEnabled(bool on)
{
    ticks_->setLinkTimerRunning(on);
}

bool uclHlif::RunDensty() const
{
    return ticks_->readingTimerRunning();
}

void uclHlif::setRunDensty(bool on)
{
    const bool running = ticks_->readingTimerRunning();
    if (!on && running) {
        // Let a reading on its way arrive (or time out) first.
        pumpWhile([this] { return status_ == StatusRead; }, exchangeBoundMs());
        ticks_->setReadingTimerRunning(false);
    } else if (on && !running) {
        ticks_->setReadingTimerRunning(true);
        tickCount_ = 0;
    }
}
