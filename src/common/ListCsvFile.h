#pragma once
// The station and user list files ("Station.csv", "User.csv"): 128 lines
// "k,ID", read, checked and worded for the operator without a window, so that
// what the detail-settings dialog takes from an operator's file is decided
// (and fuzzed) here alone.
//
// Every ID reaches the instrument in a command frame once the dialog's OK
// copies it into the model, so the ID rule holds for every entry a file
// changes. An entry the file leaves as the instrument holds it is the
// instrument's own and is taken whatever its letters: the instrument's texts
// hold whatever wrote them, and the program's own export must come back.
#include "platform/FileFailure.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class QIODevice;

namespace ListCsvFile {

constexpr int Entries = 128;
constexpr int IdWidth = 16;
// A list line is a number, a comma and an ID of 16 characters (34 bytes when
// quoted with every character a quotation mark); anything much longer is not
// a list file.
constexpr int MaxLineLength = 256;
// The tokenizer the list files were made for holds 50 readable fields.
constexpr int MaxFields = 50;
// Lines of faults a message box lists before it says how many more there are.
constexpr int MaxListed = 8;

// What an ID may hold, in the operator's language.
QString LimitText();
// Name characters only (blank, "-", "_", "/", digits, letters) and at most
// 16 of them; "" is valid.
bool IsValidId(const QString& id);
// Whether an entry may stand as `id`: a valid ID, or the text the instrument
// holds for it (`held`), which is its own whatever its letters.
bool TakesId(const QString& id, const QString& held);
// Why an ID breaks the rule, in the operator's language: how far it runs
// past the most characters, which characters it may not hold; "" for a
// valid ID.
QString IdFault(const QString& id);
// Lines for a message box: the first MaxListed, then how many more.
QString ListedLines(const QStringList& lines);

// The list file: 128 lines "k,ID" CR LF, k from 1, each ID exactly as given
// (a missing entry is written empty). The bytes are the IDs' own: one byte
// per character (Latin-1), as the instrument answers them; only a list with a
// character past Latin-1 (which no instrument sends) is written as UTF-8,
// marked by its byte order mark. An ID that holds a quotation mark, a
// separator or a line end is written in quotation marks, "" standing for one
// mark, so that it reads back as it was.
QByteArray ExportText(const QStringList& ids);

// What a list file or one of its lines breaks. All but BadId and CutLine
// refuse the whole file: a line whose number is not its place (or that has
// none) would put its ID into another entry than the operator reads it in,
// and one the program cannot read as text has no ID to show. An ID that
// breaks the ID rule is taken and painted red, to be mended in the grid
// before OK; a last line cut short is left out and named.
enum class ImportError {
    None,
    LineTooLong,   // longer than MaxLineLength bytes
    TooManyFields, // more than MaxFields fields
    NotText,       // bytes that are no UTF-8 text in a file marked as UTF-8
    Blank,         // nothing but blanks and separators before the last line
    NotANumber,    // the number field is no whole number
    WrongNumber,   // a whole number, but not the line's place in the file
    BadId,         // the ID breaks the ID rule (the file is taken)
    // The line is a number, a semicolon and more: the file's fields are
    // separated by semicolons. Told once for the file.
    Semicolons,
    // The last line has no line end: the file ends in it, so its ID may be
    // cut short. It is not taken; the rest of the file is.
    CutLine,
    // The whole file, told alone: a text an editor saved as UTF-16, and a
    // file that is no text at all (a workbook, a picture).
    Utf16,
    NotATextFile,
};
bool Refuses(ImportError error);
struct LineFault {
    ImportError error = ImportError::None;
    int line = 0; // 1-based; 1 for a fault of the whole file
    // NotANumber and WrongNumber: the number field; BadId: the ID.
    QString detail;
    // NotText: the first byte that is no text; WrongNumber: the number read,
    // 0 when it lies past every entry.
    int value = 0;
};
struct ImportResult {
    ImportError error = ImportError::None; // the first fault that refuses
    int line = 0;                          // 1-based line of that fault
    // Every fault of the lines read, each line's in the order above, lines
    // in file order; a fault of the whole file alone.
    QList<LineFault> faults;
    QStringList ids; // one per line taken, entry 0 first; empty when refused
    int lines = 0;   // the lines taken, up to Entries (a cut line is none)
    // The file held lines after the 128th; they were not read.
    bool linesIgnored = false;
    // The file was read one byte per character, as the export writes it,
    // rather than as UTF-8.
    bool latin1 = false;
    bool ok() const { return error == ImportError::None; }
};
// Reads a whole list file: the lines the program exports, "k,ID", line k
// holding entry k. Lines end with CR LF, LF or CR; each is split at commas
// and TABs, runs of them counting as one; the first field is the entry
// number, the n-th line's must be n (blanks around it and leading zeros
// allowed), and the n-th line fills entry n - 1. The ID is the second field
// with any further fields joined to it by commas; a line of its number alone
// ("4" or "4,") empties its entry. A blank line is refused: it names no entry,
// and an entry is emptied by its number alone. Blanks stay. Only the first 128
// lines are read; empty lines at the end of the file are no lines of the list
// (editors and spreadsheets end a file with one). `fileGoesOn` tells that the
// file holds further text after `bytes`. Every line read is checked, so one
// look tells all that is to mend; a fault that refuses leaves `ids` empty.
//
// Every field is read as a CSV reader reads it: one that begins with a
// quotation mark runs to the matching one, "" in it standing for one mark,
// separators and line ends in it being its own (a line end only when the
// closing mark ends the field); what follows the closing mark up to the next
// separator is added to it. A mark that is not closed is an ordinary
// character. So "1","X" and 1,"X" (a spreadsheet that quotes its text cells)
// both give X, and every ID the export quotes comes back.
//
// The encoding: a file that begins with the UTF-8 byte order mark is UTF-8
// (a byte that is no UTF-8 in it is refused); one that is no UTF-8 is read a
// byte per character, as the export writes it. A file that is UTF-8 and holds
// letters past ASCII reads either way: it is read so that most of its entries
// with such letters are the ones the instrument holds (`held`, the list as the
// instrument has it), as UTF-8 when that decides nothing.
//
// `held` also decides the ID rule: an entry equal to the one the instrument
// holds is taken as it is; every other one must be a valid ID or is red.
//
// A file that holds a zero byte and whose first line is no list line is no
// text file: that alone is told. So is a text saved as UTF-16 (its byte
// order mark).
ImportResult ParseImport(const QByteArray& bytes, bool fileGoesOn = false, const QStringList& held = {});
// What the operator is told about an import, "" when every entry came from
// the file and there is nothing to tell: whether it was taken, then each
// fault naming its line and rule (the refusing ones first, MaxListed in all
// and how many more), what a line must hold when its number or blankness was
// at fault, what an ID may hold when one is red, a cut last line or how many
// entries the file did not reach, and that lines after the 128th were
// ignored. A cause that shows on many lines is said once: semicolons as
// separators, bytes that are no UTF-8 (the file is to be saved as UTF-8; the
// first such byte named as Latin-1 reads it), lines numbered alike off their
// place (a line removed or added), IDs that are valid but for quotation marks
// around them. `listName` is the caption of the list.
QString ImportText(const ImportResult& result, const QString& listName);
// Whether the box of a taken import warns (red IDs, a cut line, lines
// ignored) rather than informs (entries the file did not reach).
bool ImportWarns(const ImportResult& result);
// The log box line of an import whose file went on after the 128th line;
// `listName` is the caption of the list.
QString IgnoredLinesText(const QString& listName);

// A list file as read: at most ReadLimit + 1 bytes (enough to refuse any
// longer file by its lines), whether text follows them, and why a read
// failed. A read that fails part-way gives no bytes to parse: the file is
// refused with the system's reason, never taken as a shorter one.
constexpr qint64 ReadLimit = qint64(Entries) * (MaxLineLength + 2);
struct ListFile {
    QByteArray bytes;
    bool goesOn = false;
    FileFailure failure; // NotRead with the system's reason
    bool ok() const { return !failure.failed(); }
};
// Reads `file`, opened for reading, as a list file; `path` names it in a
// failure. Past the bytes kept only the first MiB is looked at for further
// text: a file that still goes on past it is told as going on, so a huge
// file neither holds the dialog nor passes unsaid.
ListFile ReadListFile(QIODevice& file, const QString& path);

} // namespace ListCsvFile
