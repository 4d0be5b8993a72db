#pragma once
// The station and user ID lists of the detail-settings dialog: 128 IDs each,
// shown in a grid, written to and read from a comma-separated list file.
//
// Every text reaches the instrument in a command frame once the dialog's OK
// copies it into the model, so the rules live here, at the edge: typing and
// pasting keep only name characters and at most 16 of them, an imported ID
// that breaks the rule is painted red (which keeps the list from being
// exported or accepted), and an import is read and checked whole before a
// single entry changes.
#include "platform/FileFailure.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>

class QIODevice;
class QWidget;

#include <array>
#include <cstdint>

namespace IdLists {

constexpr int Entries = 128;
constexpr int IdWidth = 16;
// A list line is a number, a comma and an ID of 16 characters; anything much
// longer is not a list file.
constexpr int MaxLineLength = 256;
// The tokenizer the list files were made for holds 50 readable fields.
constexpr int MaxFields = 50;
// Lines of faults a message box lists before it says how many more there are.
constexpr int MaxListed = 8;

// What an ID may hold, in the operator's language: on a red cell, on the
// editor, and shown at the editor (ShowLimit) where a key or paste is
// refused or cut.
QString LimitText();
void ShowLimit(QWidget* box);

// Name characters only (blank, "-", "_", "/", digits, letters) and at most
// 16 of them; "" is valid.
bool IsValidId(const QString& id);
// Why an ID breaks the rule, in the operator's language: how far it runs
// past the most characters, which characters it may not hold; "" for a
// valid ID.
QString IdFault(const QString& id);
// Lines for a message box: the first MaxListed, then how many more.
QString ListedLines(const QStringList& lines);
// What typing or pasting may leave of a text: name characters only, cut to
// 16. Letters keep their case.
QString KeepIdCharacters(const QString& text);

// "(Left space n)": the blanks in front of the first other character; the
// length of a text of blanks only; 0 for "".
QString SpaceCountCaption(const QString& text);

// The list file: 128 lines "k,ID" CR LF, k from 1, each ID exactly as given
// (a missing entry is written empty). IDs are name characters, so the bytes
// are those of the text.
QByteArray ExportText(const QStringList& ids);

// What a list file or one of its lines breaks. All but BadId refuse the
// whole file: a line whose number is not its place (or that has none) would
// put its ID into another entry than the operator reads it in, and one the
// program cannot read as text has no ID to show. An ID that breaks the ID
// rule is taken and painted red, to be mended in the grid before OK.
enum class ImportError {
    None,
    LineTooLong,   // longer than MaxLineLength bytes
    TooManyFields, // more than MaxFields fields
    NotText,       // bytes that are no UTF-8 text
    Blank,         // nothing but blanks and separators before the last line
    NotANumber,    // the number field is no whole number
    WrongNumber,   // a whole number, but not the line's place in the file
    BadId,         // the ID breaks the ID rule (the file is taken)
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
    QStringList ids; // one per line read, entry 0 first; empty when refused
    int lines = 0;   // the lines read, up to Entries
    // The file held lines after the 128th; they were not read.
    bool linesIgnored = false;
    bool ok() const { return error == ImportError::None; }
};
// Reads a whole list file: the lines the program exports, "k,ID", line k
// holding entry k. Lines end with CR LF, LF or CR; each is split at commas
// and TABs, runs of them counting as one; the first field is the entry
// number, the n-th line's must be n (blanks around it and leading zeros
// allowed), and the n-th line fills entry n - 1. The ID is the second field
// with any further fields joined to it by commas; a line of its number alone
// ("4" or "4,") empties its entry. A blank line is refused: it names no entry,
// and an entry is emptied by its number alone. Blanks stay. Lines are UTF-8
// (ASCII, which every valid ID is, included); a byte order mark in front of
// the first line is no part of it. Only the first 128 lines are read; empty
// lines at the end of the file are no lines of the list (editors and
// spreadsheets end a file with one). `fileGoesOn` tells that the file holds
// further text after `bytes`. Every line read is checked, so one look tells
// all that is to mend; a fault that refuses leaves `ids` empty.
//
// A line whose number stands in quotation marks ("1","TANK 1", as a
// spreadsheet saves its cells) is read as a CSV reader reads it: a field in
// quotation marks may hold commas and TABs, and "" in it is one quotation
// mark; a quotation mark left open leaves the rest of the line as it stands.
// The export never quotes a number and a quoted number is no whole number
// otherwise, so no file that was taken before, and no exported one, reads
// differently; an ID in quotation marks after a plain number ("1,"AB"") is
// the ID with its quotation marks, as an exported one is.
//
// A file that holds a zero byte and whose first line is no list line is no
// text file: that alone is told. So is a text saved as UTF-16 (its byte
// order mark).
ImportResult ParseImport(const QByteArray& bytes, bool fileGoesOn = false);
// What the operator is told about an import, "" when every entry came from
// the file and there is nothing to tell: whether it was taken, then each
// fault naming its line and rule (the refusing ones first, MaxListed in all
// and how many more), what a line must hold when its number or blankness was
// at fault, what an ID may hold when one is red, how many entries the file
// did not reach, and that lines after the 128th were ignored. A cause that
// shows on many lines is said once: bytes that are no UTF-8 (the file is to
// be saved as UTF-8; the first such byte named as Latin-1 reads it), lines
// numbered alike off their place (a line removed or added), IDs that are
// valid but for quotation marks around them. `listName` is the caption of
// the list.
QString ImportText(const ImportResult& result, const QString& listName);
// Whether the box of a taken import warns (red IDs, lines ignored) rather
// than informs (entries the file did not reach).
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

} // namespace IdLists

// One ID list as its grid shows it: 128 rows, column 0 the entry number
// (fixed), column 1 the ID. Cells are painted white or red by the ID rule
// after an edit and after an import, never by the fill.
class IdListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class Mark : std::uint8_t { None, Valid, Invalid };
    static constexpr std::uint32_t ValidColor = 0xFFFFFF;   // RGB(255, 255, 255)
    static constexpr std::uint32_t InvalidColor = 0x0000FF; // RGB(255, 0, 0) as Long RGB

    explicit IdListModel(QObject* parent = nullptr);

    // The fill at opening: every ID, no marks.
    void Fill(const QStringList& ids);
    QString Id(int row) const;
    QStringList Ids() const;
    Mark MarkAt(int row) const;
    // An edit that ended: the text is stored as given and its cell painted.
    void EndEdit(int row, const QString& text);
    // An accepted import: the first ids.size() entries are replaced, and then
    // every cell is painted.
    void Import(const QStringList& ids);
    // True while no cell is painted red.
    bool Valid() const;
    // One line per red cell, its entry number and why (IdFault), in entry
    // order.
    QStringList Faults() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void paint(int row);

    std::array<QString, IdLists::Entries> ids_{};
    std::array<Mark, IdLists::Entries> marks_{};
};

// The editor of an ID cell: a line box that takes name characters only, at
// most 16 (a refused key or paste beeps), letters in their case.
class IdListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

signals:
    // The text in the open editor changed (for the space counter).
    void editTextChanged(const QString& text) const;
};
