#pragma once
// The infrared control. Linux has had no infrared socket stack since kernel
// 4.17, so the control serves an IrCOMM adapter that shows up as a tty, named
// by the environment variable MV4820_IRCOMM_PORT. Without such a tty the
// control reports itself unavailable and the link uses the serial control.
//
// Over the tty it keeps the infrared contract: data events, Poll() raising
// IrConnected once the remote side is there and IrOutOfRange once it has
// gone, IrSocketError with a Windows
// Sockets style number (10048 port busy, 10060 adapter missing or gone,
// 10054 read or write failed), and the dump mode that collects blocks and
// hands them over one by one (the link writes the image, on either channel).
//
// A port the owner opened stays wanted until the owner closes it: an adapter
// that went (or a tty that could not be opened) is looked for again on every
// Poll() and opened as soon as it is there, so the instrument behind it is
// found by the probes as on a serial converter plugged in again. Its loss is
// told once (IrOutOfRange for the remote side with it, then 10060), not at
// every look.
#include "platform/PortControl.h"
#include "platform/TtyLineOptions.h"

#include <QList>

#include <optional>

class TtyLine;

class IrdaPortControl : public PortControl {
    Q_OBJECT
public:
    static constexpr int ErrorPortBusy = 10048;
    static constexpr int ErrorConnectionReset = 10054;
    static constexpr int ErrorTimedOut = 10060;

    // An empty device makes an unavailable control.
    explicit IrdaPortControl(const QString& device, QObject* parent = nullptr);
    ~IrdaPortControl() override;
    // The control for the tty named by MV4820_IRCOMM_PORT (unavailable when
    // the variable is not set).
    static IrdaPortControl* fromEnvironment(QObject* parent = nullptr);

    bool Available() const override;
    bool PortOpen() const override;
    bool setPortOpen(bool open) override;
    // The number at the end of the device name plus one (ircomm0 is 1).
    int CommPort() const override;
    void setCommPort(int) override {} // the tty is chosen by name (MV4820_IRCOMM_PORT), not by number
    QString PortName() const override { return device_; }
    void setPortName(const QString& device) override;
    QString Settings() const override { return options_.text(); }
    bool setSettings(const QString& settings) override { return options_.setSettings(*line_, settings); }
    bool DTREnable() const override { return options_.dtr(); }
    void setDTREnable(bool on) override { options_.setDtr(*line_, on); }
    bool RTSEnable() const override { return options_.rts(); }
    void setRTSEnable(bool on) override { options_.setRts(*line_, on); }
    int Handshaking() const override { return options_.handshaking(); }
    void setHandshaking(int mode) override { options_.setHandshaking(*line_, mode); }
    bool SendText(const QByteArray& data) override;
    QByteArray ReceivedData() override;
    bool HasReceivedData() const override;
    bool HasDataToHandOver() const override;
    bool InputMayWait() const override;
    int LineStatus() const override { return 0; }

    bool LinkMode() const override { return linkMode_; }
    void setLinkMode(bool on) override { linkMode_ = on; }
    void Poll() override;
    int ErrorNumber() const override { return errorNumber_; }
    int BlockLength() const override { return blockLength_; }
    void setBlockLength(int length) override;
    QByteArray TakeCollectedBlock() override;

protected:
    // CTS, DSR and carrier bits of the tty (PortControl::LineBit, 0x80 for
    // carrier); nullopt when they cannot be read.
    virtual std::optional<int> remoteLines();

private:
    void raise(int eventCode);
    // The notice of a collected block, sent only while a block is still
    // there to hand over.
    void raiseBlockCollected();
    void raiseError(int errorNumber);
    void onReceived();
    void takeIntoBlocks();
    // The tty is given up (the adapter went), the owner still wanting it.
    void lose();
    // Opens the tty with the settings the owner gave; true when it opened.
    bool openLine();

    TtyLine* line_;
    QString device_;
    TtyLineOptions options_;
    bool linkMode_ = false;
    bool connected_ = false;
    // The owner opened the port and has not closed it since.
    bool wanted_ = false;
    // Its loss (or a failed opening) was told; told again only once a remote
    // side has been seen since.
    bool lossTold_ = false;
    // The last opening failed because another program holds the tty.
    bool lastOpenBusy_ = false;
    int errorNumber_ = 0;
    int blockLength_ = 0;
    QByteArray pending_;       // text mode
    QByteArray partialBlock_;  // dump mode
    QList<QByteArray> blocks_; // collected, not yet handed over
    bool dataQueued_ = false;
};
