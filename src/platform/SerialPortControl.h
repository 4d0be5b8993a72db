#pragma once
// The serial control: a tty (USB serial converter, a built-in port or a
// pseudo-terminal) under the PortControl face.
//
// Qt reports no change of CTS or DSR, so PollLines() reads them and raises
// CtsChanged / DsrChanged itself. Where the lines cannot be read they count
// as on from the moment the port opens, so that an instrument behind a plain
// three-wire line or a pseudo-terminal still gets connected. A converter
// that disappears (unplugged) drops both lines: the owner sees the line lost.
#include "platform/PortControl.h"
#include "platform/TtyLineOptions.h"

class TtyLine;

class SerialPortControl : public PortControl {
    Q_OBJECT
public:
    explicit SerialPortControl(QObject* parent = nullptr);
    ~SerialPortControl() override;

    // The device a port number stands for, as the converter lookup numbers
    // them (port n is /dev/ttyUSB<n-1>; other devices by their given number).
    static QString deviceForPort(int port);

    bool Available() const override { return true; }
    bool PortOpen() const override;
    bool setPortOpen(bool open) override;
    OpenFault LastOpenFault() const override { return openFault_; }
    QString LastOpenError() const override { return openError_; }
    int CommPort() const override { return commPort_; }
    void setCommPort(int port) override;
    QString PortName() const override;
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
    bool HasReceivedData() const override { return !pending_.isEmpty(); }
    bool InputMayWait() const override;
    int LineStatus() const override { return lines_; }
    void PollLines() override;

private:
    static OpenFault faultOf(int openResult);
    void raise(int eventCode);
    void onReceived();
    void onFailed(int failure);

    TtyLine* line_;
    int commPort_ = 1;
    QString portName_;
    TtyLineOptions options_;
    OpenFault openFault_ = OpenFault::None;
    QString openError_;
    int lines_ = 0;
    bool linesReadable_ = true;
    bool lost_ = false;
    bool dataQueued_ = false;
    bool readErrorQueued_ = false;
    QByteArray pending_;
};
