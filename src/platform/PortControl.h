#pragma once
// The one face of both port controls the instrument link talks through: the
// serial control (a USB serial converter or any tty) and the infrared control
// (an IrCOMM adapter that shows up as a tty). The link never sees Qt's port
// classes.
//
// Events reach the owner through portEvent(), always from the event loop and
// never from inside a call into the control, so a handler may pump events
// (wait for the instrument) without re-entering the control.
#include <QByteArray>
#include <QObject>
#include <QString>

class PortControl : public QObject {
    Q_OBJECT
public:
    // Event codes carried by portEvent().
    enum Event : int {
        DataReceived = 2,
        CtsChanged = 3,
        DsrChanged = 4,
        BreakSignal = 1001,
        FramingError = 1004,
        PortOverrun = 1006,
        ReceiveOverflow = 1008,
        ParityError = 1009,
        SendOverflow = 1010,
        DeviceControlError = 1011,
        IrConnected = 1020,
        IrSocketError = 1021,
        // The remote side left the infrared beam (IrConnected comes again
        // once a device is back in range).
        IrOutOfRange = 1022,
    };
    // Bits of LineStatus().
    enum LineBit : int { LineCts = 0x10, LineDsr = 0x20 };
    // Why the last opening of the port failed.
    enum class OpenFault { None, NotFound, PermissionDenied, Busy, Other };
    // Handshaking modes; 2 is what the USB converter uses.
    enum Handshake : int { NoHandshaking = 0, XonXoff = 1, RtsCts = 2, RtsCtsXonXoff = 3 };

    explicit PortControl(QObject* parent = nullptr) : QObject(parent) {}
    ~PortControl() override = default;

    // Whether the control can be used at all (the serial control always can).
    virtual bool Available() const = 0;

    virtual bool PortOpen() const = 0;
    // False when the port could not be opened (or closed); the state then
    // stays as it was.
    virtual bool setPortOpen(bool open) = 0;
    // The fault of the last failed opening (None once the port opened) and
    // the system's own words for it, for the operator's log line.
    virtual OpenFault LastOpenFault() const { return OpenFault::None; }
    virtual QString LastOpenError() const { return {}; }

    // Port number in the Windows sense (COM4 is 4); on Linux the number the
    // converter lookup gives a device (/dev/ttyUSB<n-1>, UsbPortFinder.h),
    // unless setPortName() names the device itself.
    virtual int CommPort() const = 0;
    virtual void setCommPort(int port) = 0;
    // The device the port opens.
    virtual QString PortName() const = 0;
    virtual void setPortName(const QString& device) = 0;

    // "baud,parity,data,stop"; false leaves the settings as they were.
    virtual QString Settings() const = 0;
    virtual bool setSettings(const QString& settings) = 0;

    virtual bool DTREnable() const = 0;
    virtual void setDTREnable(bool on) = 0;
    virtual bool RTSEnable() const = 0;
    virtual void setRTSEnable(bool on) = 0;
    virtual int Handshaking() const = 0;
    virtual void setHandshaking(int mode) = 0;

    // Sends the bytes as they are; false when the port is closed or refuses.
    virtual bool SendText(const QByteArray& data) = 0;
    // Every byte received since the last call and not handed over otherwise;
    // taking them empties the store. In dump mode (infrared) these are the
    // collected blocks and the bytes of a block begun.
    virtual QByteArray ReceivedData() = 0;
    // Whether bytes wait to be taken; their DataReceived event may still be
    // on its way.
    virtual bool HasReceivedData() const { return false; }
    // Whether the control holds what its DataReceived notice would hand
    // over (in dump mode a whole block, not a block begun): the owner may
    // take it at once, and a notice that finds nothing left to hand over is
    // not sent. A control that says no hands its data over by its notice.
    virtual bool HasDataToHandOver() const { return false; }
    // Whether bytes may be on their way to ReceivedData: held here, or still
    // with the driver, their notice not yet run. A control that cannot tell
    // says they may.
    virtual bool InputMayWait() const { return true; }
    // LineCts / LineDsr as last seen.
    virtual int LineStatus() const = 0;
    // Looks at the modem lines and raises CtsChanged / DsrChanged for each
    // line that changed since the last look. The owner calls it on its tick.
    virtual void PollLines() {}

    // Infrared parts; the serial control has none of them.
    virtual bool LinkMode() const { return false; }
    virtual void setLinkMode(bool) {} // the serial line has no link mode to switch
    // Periodic look for the remote side; may raise IrConnected or
    // IrOutOfRange.
    virtual void Poll() {}
    // Error number of the last IrSocketError or other error event.
    virtual int ErrorNumber() const { return 0; }
    // Dump mode: with a block length above 0 received bytes are collected
    // into blocks of that length, one DataReceived per complete block; the
    // owner takes them one by one and writes them itself.
    virtual int BlockLength() const { return 0; }
    virtual void setBlockLength(int) {} // the serial control never collects blocks
    // Hands over the oldest collected block (and forgets it); empty when
    // none is waiting.
    virtual QByteArray TakeCollectedBlock() { return {}; }

signals:
    void portEvent(int eventCode);
};
