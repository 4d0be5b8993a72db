#pragma once
// MV4820.ini: the program's own settings as text lines of a key and TAB
// separated values, ";" comments and "'" quoted texts. The reader applies every
// line it recognises to AppSettings() (the default model's values too),
// GasTable() and the trend search window of Globals; the writer replaces the
// whole file from the same places, every key in a fixed order.
//
// The file is written as UTF-8. A file that begins with a byte order mark is
// read in the Unicode form it names (UTF-8, UTF-16 or UTF-32, as an editor
// may save it), and UTF-16 without one is known by the NUL halves of its
// characters; any other file that is not valid UTF-8 comes from the Windows
// program and is read as Windows-1252.
#include "platform/FileFailure.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

struct SettingsReadResult {
    bool fileFound = false;
    int linesRead = 0;       // lines looked at
    QList<int> skippedLines; // 1-based lines left out because they could not be applied
    // 1-based line at which the reading ended before the end of the file (the
    // file cannot be opened: 1; larger than a settings file can be: the line
    // that the size limit cuts); 0 when read to the end.
    int stoppedAtLine = 0;
    QString reason;       // why it stopped; never holds a value of the file
    int linesApplied = 0; // lines whose setting was taken
    // A file of which no line could be read: where it is kept now (beside,
    // as "<name>.unread"; or the file's own path when it could not move, and
    // then it is not written over in this run). Empty otherwise.
    QString keptAs;
    // The file's name was a link (dangling or not): where it led. It was read
    // through, but the settings are never written through it (see
    // WriteSettingsFile). Empty otherwise.
    QString linkedTo;
};

struct SettingsWriteResult {
    bool ok = false;
    // Why not, for the program's log; for the operator: the file was not
    // written over because it could not be read at the start, or `failure`.
    QString error;
    bool keptUnread = false;
    FileFailure failure;
    // A link stood at the file's name: where it led. The settings went into
    // a plain file of the folder in its place; what it led to is untouched.
    QString replacedLink;
};

namespace modMain {

// StartFolder + "MV4820.ini".
QString SettingsFilePath();

// Reads the file if it exists. A line that cannot be applied (a number too
// large for its field, a gas, channel or entry number out of range, a stored
// password that is damaged, a line over 32767 characters or of more than 51
// values, an unknown key) is left out whole and logged with its number; the
// reading goes on with the next line. A value that is no number takes its
// fallback, a missing value reads as empty. Never fails towards the caller.
//
// A program password stored by the Windows program (scrambled) is taken and
// kept as a hash from then on; see ProgramPassword.
//
// A file of which no line could be read is never replaced by the defaults
// written at the end of the run: it is kept beside, see keptAs.
SettingsReadResult ReadSettings();
SettingsReadResult ReadSettingsFile(const QString& path);
// True when the file was there and not one of its lines was taken.
bool NothingRead(const SettingsReadResult& result);
// The same on the content of a settings file.
SettingsReadResult ReadSettingsBytes(const QByteArray& content);

// Writes the whole file anew. The new content is written beside the old file,
// synced to the disk and then takes its place, so a failure part-way (a full
// disk) leaves the old file intact; the error then holds the system's reason.
// Nothing is written outside the file's folder: a link at the name is
// replaced by the plain file (replacedLink).
// A program password not yet hashed is hashed first.
SettingsWriteResult WriteSettings();
SettingsWriteResult WriteSettingsFile(const QString& path);
// What WriteSettings writes, as it would write it now.
QByteArray SettingsFileContent();

// The reversible scrambling of passwords in the file: each character gives
// two, so the result is twice as long. UnscrambleText gives nullopt for a text
// that does not come from ScrambleText (a code out of range); a last character
// without a partner is ignored.
QString ScrambleText(const QString& text);
std::optional<QString> UnscrambleText(const QString& scrambled);

} // namespace modMain
