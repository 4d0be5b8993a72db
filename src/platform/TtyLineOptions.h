#pragma once
// The line options a port control keeps for its tty: settings text, DTR, RTS
// and handshaking. They are remembered while the port is closed (the next
// open uses them) and applied at once while it is open.
#include "platform/PortControl.h"
#include "platform/SerialSettings.h"

#include <QString>

class TtyLine;

class TtyLineOptions {
public:
    TtyLineOptions();

    const QString& text() const { return text_; }
    const SerialSettings& settings() const { return settings_; }
    bool dtr() const { return dtr_; }
    bool rts() const { return rts_; }
    int handshaking() const { return handshaking_; }

    // False (and nothing changes) for settings text that does not parse.
    bool setSettings(TtyLine& line, const QString& text);
    void setDtr(TtyLine& line, bool on);
    void setRts(TtyLine& line, bool on);
    // Qt drops RTS when handshaking changes, so the wanted level goes back on.
    void setHandshaking(TtyLine& line, int mode);

private:
    QString text_;
    SerialSettings settings_;
    bool dtr_ = false;
    bool rts_ = false;
    int handshaking_ = PortControl::NoHandshaking;
};
