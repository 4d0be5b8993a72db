/*
 * Stores each option first, then hands it to the line, whose apply calls do nothing while the port
 * is closed.
 */
#include "platform/TtyLineOptions.h"

#include "platform/TtyLine.h"

TtyLineOptions::TtyLineOptions()
{
    text_ = settings_.toText();
}

bool TtyLineOptions::setSettings(TtyLine& line, const QString& text)
{
    const auto parsed = SerialSettings::parse(text);
    if (!parsed)
        return false;
    settings_ = *parsed;
    // Kept as given, so text() may differ from toText() in case and spaces.
    text_ = text;
    line.applySettings(settings_);
    return true;
}

void TtyLineOptions::setDtr(TtyLine& line, bool on)
{
    dtr_ = on;
    line.applyDtr(on);
}

void TtyLineOptions::setRts(TtyLine& line, bool on)
{
    rts_ = on;
    line.applyRts(on);
}

void TtyLineOptions::setHandshaking(TtyLine& line, int mode)
{
    handshaking_ = mode;
    line.applyHandshaking(mode);
    line.applyRts(rts_);
}
