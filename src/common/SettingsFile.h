#pragma once
// MV4820.ini: the program's own settings as text lines of a key and TAB
// separated values, ";" comments and "'" quoted texts. The reader applies every
// line it recognises to AppSettings(), AppSettings().DefaultModel(), GasTable()
// and the trend search window of Globals; the writer replaces the whole file
// from the same places, every key in a fixed order.
#include <QString>

#include <optional>

struct SettingsReadResult {
    bool fileFound = false;
    int linesRead = 0;       // lines looked at, the one that stopped the reading included
    int stoppedAtLine = 0;   // 1-based line that ended the reading early; 0 when read to the end
    QString reason;          // why it stopped; never holds a value of the line
};

struct SettingsWriteResult {
    bool ok = false;
    QString error;
};

namespace modMain {

// StartFolder + "MV4820.ini".
QString SettingsFilePath();

// Reads the file if it exists. A line that cannot be applied (a number too
// large for its field, a gas, channel or entry number out of range, a stored
// password that does not unscramble, a line over 32767 characters or of more
// than 51 values) ends the reading there; what was applied before stays. Never
// fails towards the caller; the reason is logged for support.
SettingsReadResult ReadSettings();
SettingsReadResult ReadSettingsFile(const QString& path);

// Writes the whole file anew. The new content is written beside the old file
// and then takes its place, so a failure part-way leaves the old file intact.
SettingsWriteResult WriteSettings();
SettingsWriteResult WriteSettingsFile(const QString& path);

// The reversible scrambling of passwords in the file: each character gives
// two, so the result is twice as long. UnscrambleText gives nullopt for a text
// that does not come from ScrambleText (a code out of range); a last character
// without a partner is ignored.
QString ScrambleText(const QString& text);
std::optional<QString> UnscrambleText(const QString& scrambled);

} // namespace modMain
