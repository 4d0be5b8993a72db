#pragma once
// A serial port whose instrument is a script of replies taken from the fuzz
// input: every frame the link sends is answered with the script's next step
// (a memory block, a framed reply, raw bytes, silence, a line drop or a port
// error), delivered from the event loop as a real port would. The probe that
// finds the instrument is always answered, so the sequences start connected.
// Once the script is used up the instrument falls silent, which every wait
// of the link must end by its time-outs.
#include "platform/PortControl.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

class ScriptedPort : public PortControl {
    Q_OBJECT
public:
    ScriptedPort(const std::uint8_t* script, std::size_t size);

    bool Available() const override { return true; }
    bool PortOpen() const override { return open_; }
    bool setPortOpen(bool open) override;
    int CommPort() const override { return 1; }
    void setCommPort(int) override {}
    QString PortName() const override { return QStringLiteral("scripted"); }
    void setPortName(const QString&) override {}
    QString Settings() const override { return QStringLiteral("9600,n,8,1"); }
    bool setSettings(const QString&) override { return true; }
    bool DTREnable() const override { return false; }
    void setDTREnable(bool) override {}
    bool RTSEnable() const override { return false; }
    void setRTSEnable(bool) override {}
    int Handshaking() const override { return NoHandshaking; }
    void setHandshaking(int) override {}
    bool SendText(const QByteArray& data) override;
    QByteArray ReceivedData() override;
    int LineStatus() const override { return seenLines_; }
    void PollLines() override;

    // Nothing is on its way to the link.
    bool quiet() const { return pending_ == 0; }
    // While false the probe is answered whatever the script holds.
    void setScriptRunning(bool running) { scriptRunning_ = running; }
    int sends() const { return sends_; }

private:
    void answer(const QByteArray& sent);
    std::uint8_t next();
    QByteArray take(std::size_t n);
    void deliver(const QByteArray& bytes, int piece);
    void raise(int eventCode);

    const std::uint8_t* script_;
    std::size_t size_;
    std::size_t at_ = 0;
    bool open_ = false;
    bool scriptRunning_ = false;
    int lines_ = LineCts | LineDsr;
    int seenLines_ = 0;
    int pending_ = 0;
    int sends_ = 0;
    QByteArray readable_;
};
