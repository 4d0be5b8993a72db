#pragma once
// An in-memory serial port wired to a simulator: what the link sends reaches
// the simulator at once, each piece the simulator answers arrives as one data
// event from the event loop, like bytes from a real port. Modem lines and
// port errors can be set from a test.
#include "platform/PortControl.h"

#include <QList>
#include <QPointer>

class Mv4820Simulator;

class SimPortControl : public PortControl {
    Q_OBJECT
public:
    explicit SimPortControl(Mv4820Simulator* simulator, QObject* parent = nullptr);

    bool Available() const override { return true; }
    bool PortOpen() const override { return open_; }
    bool setPortOpen(bool open) override;
    int CommPort() const override { return commPort_; }
    void setCommPort(int port) override { commPort_ = port; }
    QString PortName() const override { return QStringLiteral("sim"); }
    void setPortName(const QString&) override {}
    QString Settings() const override { return settings_; }
    bool setSettings(const QString& settings) override;
    bool DTREnable() const override { return dtr_; }
    void setDTREnable(bool on) override { dtr_ = on; }
    bool RTSEnable() const override { return rts_; }
    void setRTSEnable(bool on) override { rts_ = on; }
    int Handshaking() const override { return handshaking_; }
    void setHandshaking(int mode) override { handshaking_ = mode; }
    bool SendText(const QByteArray& data) override;
    QByteArray ReceivedData() override;
    int LineStatus() const override { return seenLines_; }
    void PollLines() override;
    int ErrorNumber() const override { return errorNumber_; }
    void Poll() override { ++polls_; }
    // How often Poll() was called.
    int polls() const { return polls_; }

    // Modem lines as the instrument drives them (CTS and DSR on by default);
    // the next PollLines() reports a change.
    void setLines(int lines) { lines_ = lines; }
    // Raises any event code from the event loop, as the port would.
    void raiseEvent(int eventCode, int errorNumber = 0);
    // Pieces of the simulator's answer not yet delivered.
    bool hasPendingDelivery() const { return !inbox_.isEmpty(); }
    // Everything the link sent, in order.
    const QList<QByteArray>& sent() const { return sent_; }
    // Bytes to the link as if the instrument had sent them.
    void inject(const QByteArray& bytes);

private:
    void deliverNext();

    QPointer<Mv4820Simulator> simulator_;
    bool open_ = false;
    int commPort_ = 1;
    QString settings_ = QStringLiteral("9600,n,8,1");
    bool dtr_ = false;
    bool rts_ = false;
    int handshaking_ = NoHandshaking;
    int lines_ = LineCts | LineDsr;
    int seenLines_ = 0;
    int errorNumber_ = 0;
    int polls_ = 0;
    QList<QByteArray> inbox_;
    QByteArray readable_;
    QList<QByteArray> sent_;
};
