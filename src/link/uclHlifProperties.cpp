// The link's properties: the active channel and its port's settings (kept by
// the port's control, on the transport), the stored factory values, and the
// link's two clocks switched on and off.
#include "link/uclHlif.h"

#include "link/SerialLog.h"

void uclHlif::AddLog(const QString& vData)
{
    SerialLog::writeLine(vData);
}

int uclHlif::CommPort() const
{
    return transport_.activePort()->CommPort();
}
void uclHlif::setCommPort(int port)
{
    transport_.serialPort()->setCommPort(port);
}
QString uclHlif::PortName() const
{
    return transport_.serialPort()->PortName();
}
void uclHlif::setPortName(const QString& device)
{
    transport_.serialPort()->setPortName(device);
}

bool uclHlif::PortOpen() const
{
    return transport_.activePort()->PortOpen();
}

void uclHlif::setPortOpen(bool open)
{
    portClosedOnPurpose_ = !open;
    PortControl* port = transport_.activePort();
    if (port->setPortOpen(open) || port != transport_.serialPort() || open)
        return;
    // A refused opening is told by the owner, who knows when the serial log
    // is ready for it; a refused closing only leaves this trace.
    SerialLog::writeLine(QStringLiteral("Port %1 could not be closed.").arg(port->PortName()));
}

PortControl::OpenFault uclHlif::PortOpenFault() const
{
    return transport_.activePort()->LastOpenFault();
}
QString uclHlif::PortOpenError() const
{
    return transport_.activePort()->LastOpenError();
}
bool uclHlif::InfraredAvailable() const
{
    return transport_.infraredPort()->Available();
}

bool uclHlif::DTREnable() const
{
    return transport_.activePort()->DTREnable();
}
void uclHlif::setDTREnable(bool on)
{
    transport_.activePort()->setDTREnable(on);
}
int uclHlif::Handshaking() const
{
    return transport_.activePort()->Handshaking();
}
void uclHlif::setHandshaking(int mode)
{
    transport_.activePort()->setHandshaking(mode);
}
bool uclHlif::RTSEnable() const
{
    return transport_.activePort()->RTSEnable();
}
void uclHlif::setRTSEnable(bool on)
{
    transport_.activePort()->setRTSEnable(on);
}
QString uclHlif::Settings() const
{
    return transport_.activePort()->Settings();
}

void uclHlif::setSettings(const QString& settings)
{
    if (!transport_.activePort()->setSettings(settings))
        SerialLog::writeLine(QStringLiteral("Port settings \"%1\" refused.").arg(settings));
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
    transport_.setStatus(StatusReady);
    transport_.restartTickCount();
    return false;
}

bool uclHlif::TimerEnabled() const
{
    return transport_.tickSource()->linkTimerRunning();
}
void uclHlif::setTimerEnabled(bool on)
{
    transport_.tickSource()->setLinkTimerRunning(on);
}

bool uclHlif::RunDensty() const
{
    return transport_.tickSource()->readingTimerRunning();
}

void uclHlif::setRunDensty(bool on)
{
    TickSource* ticks = transport_.tickSource();
    const bool running = ticks->readingTimerRunning();
    if (!on && running) {
        // Let a reading on its way arrive (or time out) first.
        transport_.pumpWhile([this] { return transport_.Status() == StatusRead; }, transport_.exchangeBoundMs());
        ticks->setReadingTimerRunning(false);
    } else if (on && !running) {
        ticks->setReadingTimerRunning(true);
        transport_.restartTickCount();
    }
}
