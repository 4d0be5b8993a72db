#include "instrument/IdLists.h"

#include "app/UiTexts.h"
#include "common/MessageCatalog.h"
#include "common/SharedFunctions.h"

#include <QApplication>
#include <QColor>
#include <QIODevice>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QToolTip>
#include <QValidator>

#include <algorithm>
#include <cerrno>
#include <map>

using namespace UiTexts;

namespace {

// Set on an editor whose limit was just shown in answer to a key.
constexpr char LimitPending[] = "mv4820LimitPending";
// A refused character or number field is named, never reprinted whole: the
// box stays readable whatever the file held.
constexpr int NamedCharacters = 8;
constexpr int ShownFieldLength = 20;

// A cause that shows on many lines of a file is said once (~n as named).
// A byte that is no UTF-8: ~1 line, ~2 the byte, ~3 the letter Latin-1
// (Windows-1252) makes of it; then what to do with the file, once.
constexpr int MsgLineLatin1 = 22418;
constexpr int MsgSaveAsUtf8 = 22419;
constexpr int MsgFileUtf16 = 22422;
constexpr int MsgNotATextFile = 22423;
// Lines numbered alike off their place: ~1 the lines (22424 "From line ~1
// on", 22425 "From line ~1 to line ~2"), ~2 the first line, ~3 its number,
// ~4 how far off (the "many" texts, 2 and more).
constexpr int TextLinesFrom = 22424;
constexpr int TextLinesBetween = 22425;
constexpr int MsgLineRemoved = 22426;
constexpr int MsgLinesRemoved = 22427;
constexpr int MsgLineAdded = 22428;
constexpr int MsgLinesAdded = 22429;
// IDs valid but for quotation marks around them: ~1 lines, ~2 the first,
// ~3 its ID.
constexpr int MsgQuotedIds = 22430;
// Entries a taken file did not reach: ~1 its last line, ~2 and ~3 the first
// and last entry it left.
constexpr int MsgFileEndsEarly = 22431;
constexpr int MsgFileEndsBeforeLast = 22432;
constexpr int MsgFileHoldsNoLines = 22433;

// A character as the operator can read it: a control or other invisible one
// by its code.
QString readable(char32_t ch)
{
    if (QChar::isPrint(ch) && !QChar::isSpace(ch))
        return QString::fromUcs4(&ch, 1);
    return QStringLiteral("U+") + QStringLiteral("%1").arg(uint(ch), 4, 16, QLatin1Char('0')).toUpper();
}

QString shownField(const QString& field)
{
    QString shown;
    const QList<uint> characters = field.toUcs4();
    for (const char32_t ch : characters.mid(0, ShownFieldLength))
        shown += QChar::isPrint(ch) ? QString::fromUcs4(&ch, 1) : readable(ch);
    if (characters.size() > ShownFieldLength)
        shown += QChar(0x2026);
    return shown;
}

// The entry number of a list line: a whole number, blanks around it and
// leading zeros allowed; 0 for one past any entry, -1 for no whole number.
int entryNumber(const QString& field)
{
    const QString number = field.trimmed();
    if (number.isEmpty())
        return -1;
    int value = 0;
    for (const QChar ch : number) {
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return -1;
        value = value * 10 + (ch.unicode() - '0');
        if (value > IdLists::Entries)
            value = IdLists::Entries + 1; // stays past every entry, never overflows
    }
    return value > IdLists::Entries ? 0 : value;
}

// Where the first byte lies that is no part of well-formed UTF-8 (no
// overlong form, no surrogate, nothing past U+10FFFF); -1 when every byte is.
qsizetype firstNonUtf8(const QByteArray& bytes)
{
    const auto at = [&bytes](qsizetype i) { return static_cast<unsigned char>(bytes.at(i)); };
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size) {
        const unsigned char lead = at(i);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int follow = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            follow = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            follow = 2;
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            follow = 3;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        } else {
            return i;
        }
        if (i + follow >= size)
            return i;
        if (at(i + 1) < low || at(i + 1) > high)
            return i;
        for (int k = 2; k <= follow; ++k) {
            if (at(i + k) < 0x80 || at(i + k) > 0xBF)
                return i;
        }
        i += follow + 1;
    }
    return -1;
}

// The letter a byte above 0x7F is in Latin-1 as a Windows editor saves it
// (Windows-1252, which puts printable letters where Latin-1 has controls);
// "" for a byte that is no visible letter there.
QString windows1252Letter(int byte)
{
    // 0x80 to 0x9F; 0 where Windows-1252 has no character.
    static constexpr char16_t Low[32] = {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
    };
    if (byte < 0x80 || byte > 0xFF)
        return {};
    const char32_t ch = byte < 0xA0 ? Low[byte - 0x80] : char32_t(byte);
    if (ch == 0 || !QChar::isPrint(ch) || QChar::isSpace(ch))
        return {};
    return QString::fromUcs4(&ch, 1);
}

QString byteName(int byte)
{
    return QStringLiteral("0x") + QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
}

QString faultText(const IdLists::LineFault& fault)
{
    switch (fault.error) {
    case IdLists::ImportError::LineTooLong:
        return modMain::LoadResText(MsgLineTooLong, {fault.line});
    case IdLists::ImportError::TooManyFields:
        return modMain::LoadResText(MsgTooManyFields, {fault.line});
    case IdLists::ImportError::NotText: {
        const QString letter = windows1252Letter(fault.value);
        if (letter.isEmpty())
            return modMain::LoadResText(MsgLineNotText, {fault.line, byteName(fault.value)});
        return modMain::LoadResText(MsgLineLatin1, {fault.line, byteName(fault.value), letter});
    }
    case IdLists::ImportError::Blank:
        return modMain::LoadResText(MsgLineBlank, {fault.line});
    case IdLists::ImportError::NotANumber:
        return modMain::LoadResText(MsgLineNotANumber, {fault.line, shownField(fault.detail), IdLists::Entries});
    case IdLists::ImportError::WrongNumber:
        return modMain::LoadResText(MsgLineNumberedOther, {fault.line, shownField(fault.detail)});
    case IdLists::ImportError::BadId:
        return modMain::LoadResText(MsgLineIdFault, {fault.line, IdLists::IdFault(fault.detail)});
    case IdLists::ImportError::Utf16:
        return modMain::LoadResText(MsgFileUtf16);
    case IdLists::ImportError::NotATextFile:
        return modMain::LoadResText(MsgNotATextFile);
    case IdLists::ImportError::None:
        break;
    }
    return {};
}

// Lines from `first` to `last`, numbered `offset` off their place (first
// + offset the number of the first), said once. A run that ends at the
// last line read is "from line n on".
QString offsetRunText(int first, int last, int offset, int linesRead)
{
    const QString lines = last == linesRead ? modMain::LoadResText(TextLinesFrom, {first})
                                            : modMain::LoadResText(TextLinesBetween, {first, last});
    const int off = offset > 0 ? offset : -offset;
    const int text = offset == 1 ? MsgLineRemoved
        : offset > 1             ? MsgLinesRemoved
        : offset == -1           ? MsgLineAdded
                                 : MsgLinesAdded;
    return modMain::LoadResText(text, {lines, first, first + offset, off});
}

// An ID that breaks the rule only by the quotation marks around it, as a
// spreadsheet saves a text cell.
bool quotedValidId(const QString& id)
{
    return id.size() >= 2 && id.startsWith(QLatin1Char('"')) && id.endsWith(QLatin1Char('"'))
        && IdLists::IsValidId(id.mid(1, id.size() - 2));
}

bool isSeparator(QChar ch)
{
    return ch == QLatin1Char(',') || ch == QLatin1Char('\t');
}

// The fields of a line, separators in runs counting as one. A line that
// begins with a quotation mark is read as a CSV reader reads it: a field
// that begins with one runs to the matching one, "" in it standing for one
// and separators in it being its own; what follows the closing mark up to
// the next separator is added to it. A mark left open leaves the rest of
// the line to be split as it stands.
QStringList lineFields(const QString& text)
{
    static const QRegularExpression separators(QStringLiteral("[,\t]"));
    if (!text.startsWith(QLatin1Char('"')))
        return text.split(separators, Qt::SkipEmptyParts);
    QStringList fields;
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size) {
        QString field;
        if (text.at(i) == QLatin1Char('"')) {
            qsizetype j = i + 1;
            bool closed = false;
            while (j < size) {
                if (text.at(j) != QLatin1Char('"')) {
                    field += text.at(j++);
                } else if (j + 1 < size && text.at(j + 1) == QLatin1Char('"')) {
                    field += QLatin1Char('"');
                    j += 2;
                } else {
                    closed = true;
                    ++j;
                    break;
                }
            }
            if (!closed) {
                fields << text.mid(i).split(separators, Qt::SkipEmptyParts);
                break;
            }
            i = j;
        }
        while (i < size && !isSeparator(text.at(i)))
            field += text.at(i++);
        if (!field.isEmpty())
            fields << field;
        ++i; // the separator
    }
    return fields;
}

QColor toColor(std::uint32_t longRgb)
{
    return QColor(int(longRgb & 0xFF), int((longRgb >> 8) & 0xFF), int((longRgb >> 16) & 0xFF));
}

// Keys and pastes into an ID cell. A single typed character that breaks the
// rule is swallowed with a beep, as the key filter always did; a paste keeps
// what the rule allows of it, also with a beep, so nothing else ever reaches
// the cell.
class IdValidator : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override
    {
        const QString kept = IdLists::KeepIdCharacters(input);
        if (kept == input) {
            last_ = input;
            return Acceptable;
        }
        QApplication::beep();
        IdLists::ShowLimit(qobject_cast<QWidget*>(parent()));
        // A typed key (also one replacing a selection) changes the length
        // by at most one: it is refused whole and the text stays.
        if (input.size() <= last_.size() + 1)
            return Invalid;
        input = kept;
        pos = std::min<int>(pos, int(input.size()));
        last_ = input;
        return Acceptable;
    }

private:
    // The box's text as last accepted (the box shows the new text already
    // while it asks).
    mutable QString last_;
};

// A full ID takes no further character; a character typed over a selection
// replaces it, as in every text box, so an entry opened with its text
// selected (F2, a double click) is typed over at once (editing keys, which
// carry no printable text, always pass).
class FullIdKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyRelease) {
            auto* shown = qobject_cast<QLineEdit*>(watched);
            if (shown && shown->property(LimitPending).toBool()) {
                IdLists::ShowLimit(shown);
                shown->setProperty(LimitPending, false);
            }
            return QObject::eventFilter(watched, event);
        }
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<const QKeyEvent*>(event);
        const auto* box = qobject_cast<const QLineEdit*>(watched);
        const QString typed = key->text();
        if (!box || typed.size() != 1 || !typed[0].isPrint()
            || key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)
            || box->text().size() - box->selectedText().size() < IdLists::IdWidth)
            return QObject::eventFilter(watched, event);
        QApplication::beep();
        IdLists::ShowLimit(qobject_cast<QWidget*>(watched));
        return true;
    }
};

} // namespace

namespace IdLists {

QString LimitText()
{
    return modMain::LoadResText(UiTexts::TextIdListLimit, {IdWidth});
}

void ShowLimit(QWidget* box)
{
    if (!box)
        return;
    QToolTip::showText(box->mapToGlobal(QPoint(0, box->height())), LimitText(), box);
    // A tooltip goes at the next key event, the release of the very key it
    // answers among them: FullIdKeyFilter shows it again then.
    box->setProperty(LimitPending, true);
}

bool IsValidId(const QString& id)
{
    return id.size() <= IdWidth && modMain::IsNameText(id);
}

QString IdFault(const QString& id)
{
    QStringList why;
    if (id.size() > IdWidth)
        why << modMain::LoadResText(TextIdTooLong, {int(id.size()), IdWidth});
    QStringList refused;
    bool moreRefused = false;
    for (const char32_t ch : id.toUcs4()) {
        if (ch < 0x80 && modMain::IsNameText(QString(QChar(ch))))
            continue;
        const QString named = readable(ch);
        if (refused.contains(named))
            continue;
        if (refused.size() == NamedCharacters) {
            moreRefused = true;
            break;
        }
        refused << named;
    }
    if (!refused.isEmpty())
        why << modMain::LoadResText(
            TextIdBadCharacters,
            {refused.join(QLatin1Char(' ')) + (moreRefused ? QStringLiteral(" ") + QChar(0x2026) : QString())});
    return why.join(QLatin1Char(' '));
}

QString ListedLines(const QStringList& lines)
{
    QStringList shown = lines.mid(0, MaxListed);
    if (lines.size() > MaxListed)
        shown << modMain::LoadResText(TextListedMore, {int(lines.size() - MaxListed)});
    return shown.join(QLatin1Char('\n'));
}

QString KeepIdCharacters(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (const QChar ch : text) {
        if (ch.unicode() != 8 && modMain::IsNameKey(ch.unicode()))
            kept.append(ch);
    }
    kept.truncate(IdWidth);
    return kept;
}

QString SpaceCountCaption(const QString& text)
{
    qsizetype count = 0;
    while (count < text.size() && text.at(count) == QLatin1Char(' '))
        ++count;
    return QStringLiteral("(Left space %1)").arg(count);
}

QByteArray ExportText(const QStringList& ids)
{
    QByteArray out;
    out.reserve(Entries * 24);
    for (int k = 1; k <= Entries; ++k) {
        out += QByteArray::number(k);
        out += ',';
        if (k - 1 < ids.size())
            out += ids.at(k - 1).toLatin1();
        out += "\r\n";
    }
    return out;
}

bool Refuses(ImportError error)
{
    return error != ImportError::None && error != ImportError::BadId;
}

namespace {

// Whether a file is given up whole before its lines are read, and why.
ImportResult wholeFileFault(ImportError error)
{
    ImportResult result;
    result.error = error;
    result.line = 1;
    result.faults.append({error, 1, {}, 0});
    return result;
}

} // namespace

ImportResult ParseImport(const QByteArray& bytes, bool fileGoesOn)
{
    // An editor's "Unicode" is UTF-16, which no line of it would tell: its
    // byte order mark does.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return wholeFileFault(ImportError::Utf16);

    // Lines first, all of those read, so a fault in any refuses the whole
    // file and every fault is told at once.
    QList<QByteArray> lines;
    qsizetype start = 0;
    const qsizetype size = bytes.size();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        start = 3;
    for (qsizetype i = start; i < size; ++i) {
        const char c = bytes.at(i);
        if (c != '\r' && c != '\n')
            continue;
        lines.append(bytes.mid(start, i - start));
        if (c == '\r' && i + 1 < size && bytes.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines.append(bytes.mid(start));

    ImportResult result;
    if (!fileGoesOn) {
        while (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
    }
    if (lines.size() > Entries || fileGoesOn) {
        result.linesIgnored = true;
        lines.resize(std::min<qsizetype>(lines.size(), Entries));
    }
    result.lines = int(lines.size());
    QStringList ids;
    for (int n = 1; n <= lines.size(); ++n) {
        const QByteArray& line = lines.at(n - 1);
        if (line.size() > MaxLineLength) {
            result.faults.append({ImportError::LineTooLong, n, {}, 0});
            continue;
        }
        // A line that is no text is still split, so its number is checked
        // too; its ID is not shown, as it cannot be read.
        const qsizetype notText = firstNonUtf8(line);
        if (notText >= 0)
            result.faults.append({ImportError::NotText, n, {}, int(static_cast<unsigned char>(line.at(notText)))});
        const QString text = notText >= 0 ? QString::fromLatin1(line) : QString::fromUtf8(line);
        const QStringList fields = lineFields(text);
        if (fields.size() > MaxFields) {
            result.faults.append({ImportError::TooManyFields, n, {}, 0});
            continue;
        }
        if (std::all_of(fields.cbegin(), fields.cend(), [](const QString& f) { return f.trimmed().isEmpty(); })) {
            if (notText < 0)
                result.faults.append({ImportError::Blank, n, {}, 0});
            continue;
        }
        // Its number must be its place: a line left out or moved would
        // otherwise shift every ID after it into another entry.
        const int number = entryNumber(fields.first());
        if (number < 0)
            result.faults.append({ImportError::NotANumber, n, fields.first(), 0});
        else if (number != n)
            result.faults.append({ImportError::WrongNumber, n, fields.first().trimmed(), number});
        const QString id = fields.size() < 2 ? QString() : fields.mid(1).join(QLatin1Char(','));
        if (notText < 0 && !IsValidId(id))
            result.faults.append({ImportError::BadId, n, id, 0});
        ids.append(id);
    }
    // A zero byte is in no text an editor writes; in a file whose first line
    // is no list line it is a workbook, a picture or a program, whose
    // "lines" would each be told for nothing. (An exported list keeps a
    // zero byte an instrument's ID may hold: its first line is a list line.)
    const bool firstLineRefused = std::any_of(result.faults.cbegin(), result.faults.cend(), [](const LineFault& f) {
        return f.line == 1
            && (f.error == ImportError::LineTooLong || f.error == ImportError::TooManyFields
                || f.error == ImportError::Blank || f.error == ImportError::NotANumber);
    });
    if (bytes.contains('\0') && (firstLineRefused || lines.isEmpty()))
        return wholeFileFault(ImportError::NotATextFile);
    for (const LineFault& fault : result.faults) {
        if (Refuses(fault.error)) {
            result.error = fault.error;
            result.line = fault.line;
            return result;
        }
    }
    result.ids = ids;
    return result;
}

namespace {

// The refusing faults as the operator reads them, in file order: the bytes
// that are no UTF-8 once (at the first such line), and a run of two or more
// lines numbered alike off their place once (at its first line).
// `lineRule` tells that a line's number or blankness is told line by line.
QStringList refusingTexts(const ImportResult& result, bool& lineRule)
{
    // line -> number, for the lines numbered off their place.
    std::map<int, int> offPlace;
    for (const LineFault& fault : result.faults) {
        if (fault.error == ImportError::WrongNumber && fault.value > 0)
            offPlace[fault.line] = fault.value;
    }
    QStringList texts;
    bool notTextTold = false;
    int runEnd = 0; // the last line of the run told last
    lineRule = false;
    for (const LineFault& fault : result.faults) {
        if (!Refuses(fault.error))
            continue;
        if (fault.error == ImportError::NotText) {
            if (!notTextTold)
                texts << faultText(fault);
            notTextTold = true;
            continue;
        }
        if (fault.error == ImportError::WrongNumber && fault.line <= runEnd)
            continue;
        if (fault.error == ImportError::WrongNumber && fault.value > 0) {
            const int offset = fault.value - fault.line;
            int last = fault.line;
            for (auto next = offPlace.find(last + 1); next != offPlace.end() && next->second - next->first == offset;
                 next = offPlace.find(last + 1))
                ++last;
            if (last > fault.line) {
                texts << offsetRunText(fault.line, last, offset, result.lines);
                runEnd = last;
                continue;
            }
        }
        lineRule = lineRule || fault.error == ImportError::Blank || fault.error == ImportError::NotANumber
            || fault.error == ImportError::WrongNumber;
        texts << faultText(fault);
    }
    return texts;
}

// The red IDs as the operator reads them, in file order; two or more that
// are valid but for the quotation marks around them are told once, at the
// first of them.
QStringList redTexts(const ImportResult& result)
{
    QList<const LineFault*> quoted;
    for (const LineFault& fault : result.faults) {
        if (fault.error == ImportError::BadId && quotedValidId(fault.detail))
            quoted << &fault;
    }
    QStringList texts;
    for (const LineFault& fault : result.faults) {
        if (fault.error != ImportError::BadId)
            continue;
        if (quoted.size() >= 2 && quoted.contains(&fault)) {
            if (quoted.first() == &fault)
                texts << modMain::LoadResText(MsgQuotedIds, {int(quoted.size()), fault.line, shownField(fault.detail)});
            continue;
        }
        texts << faultText(fault);
    }
    return texts;
}

// Which entries a taken file left as they were, "" when it reached all.
QString unreachedText(const ImportResult& result)
{
    if (!result.ok() || result.linesIgnored || result.lines >= Entries)
        return {};
    if (result.lines == 0)
        return modMain::LoadResText(MsgFileHoldsNoLines);
    if (result.lines == Entries - 1)
        return modMain::LoadResText(MsgFileEndsBeforeLast, {result.lines, Entries});
    return modMain::LoadResText(MsgFileEndsEarly, {result.lines, result.lines + 1, Entries});
}

} // namespace

QString ImportText(const ImportResult& result, const QString& listName)
{
    bool lineRule = false;
    const QStringList refusing = refusingTexts(result, lineRule);
    const QStringList red = redTexts(result);
    const bool notUtf8 = std::any_of(result.faults.cbegin(), result.faults.cend(),
                                     [](const LineFault& f) { return f.error == ImportError::NotText; });
    QStringList parts;
    if (!result.ok()) {
        parts << modMain::LoadResText(MsgNothingImported) + QLatin1Char('\n') + ListedLines(refusing + red);
        if (notUtf8 || result.error == ImportError::Utf16)
            parts << modMain::LoadResText(MsgSaveAsUtf8);
        if (lineRule)
            parts << modMain::LoadResText(MsgListLineRule);
    } else if (!red.isEmpty()) {
        parts << modMain::LoadResText(MsgImportedWithRedIds) + QLatin1Char('\n') + ListedLines(red);
    }
    if (!red.isEmpty())
        parts << LimitText();
    const QString unreached = unreachedText(result);
    if (!unreached.isEmpty())
        parts << unreached;
    if (result.ok() && result.linesIgnored)
        parts << IgnoredLinesText(listName);
    return parts.join(QStringLiteral("\n\n"));
}

bool ImportWarns(const ImportResult& result)
{
    return !result.ok() || result.linesIgnored
        || std::any_of(result.faults.cbegin(), result.faults.cend(),
                       [](const LineFault& f) { return f.error == ImportError::BadId; });
}

QString IgnoredLinesText(const QString& listName)
{
    return modMain::LoadResText(MsgLinesIgnored, {listName, Entries});
}

ListFile ReadListFile(QIODevice& file, const QString& path)
{
    constexpr qint64 Chunk = 64 * 1024;
    constexpr qint64 Looked = 1024 * 1024;
    ListFile read;
    QByteArray chunk(Chunk, Qt::Uninitialized);
    // One read: its bytes, 0 at the end of the file, -1 with why kept (the
    // system's reason taken right at the failed read).
    const auto next = [&](qint64 most) {
        errno = 0;
        const qint64 got = file.read(chunk.data(), most);
        const int systemError = errno;
        if (got < 0)
            read.failure = {FileFailure::Kind::NotRead, path, systemError != 0 ? systemError : EIO};
        return got;
    };
    while (read.bytes.size() <= ReadLimit) {
        const qint64 got = next(std::min(Chunk, ReadLimit + 1 - read.bytes.size()));
        if (got < 0) {
            read.bytes.clear();
            return read;
        }
        if (got == 0)
            return read;
        read.bytes.append(chunk.constData(), got);
    }
    // Past the bytes kept, only whether anything but line ends follows.
    for (qint64 looked = 0; looked < Looked;) {
        const qint64 got = next(Chunk);
        if (got < 0) {
            read.bytes.clear();
            return read;
        }
        if (got == 0)
            return read;
        looked += got;
        if (std::any_of(chunk.cbegin(), chunk.cbegin() + got, [](char c) { return c != '\r' && c != '\n'; })) {
            read.goesOn = true;
            return read;
        }
    }
    read.goesOn = true;
    return read;
}

} // namespace IdLists

// ---- IdListModel ------------------------------------------------------------

IdListModel::IdListModel(QObject* parent) : QAbstractTableModel(parent)
{
    marks_.fill(Mark::None);
}

void IdListModel::Fill(const QStringList& ids)
{
    beginResetModel();
    for (int r = 0; r < IdLists::Entries; ++r) {
        ids_[size_t(r)] = r < ids.size() ? ids.at(r) : QString();
        marks_[size_t(r)] = Mark::None;
    }
    endResetModel();
}

QString IdListModel::Id(int row) const
{
    return row >= 0 && row < IdLists::Entries ? ids_[size_t(row)] : QString();
}

QStringList IdListModel::Ids() const
{
    QStringList out;
    out.reserve(IdLists::Entries);
    for (const QString& id : ids_)
        out.append(id);
    return out;
}

IdListModel::Mark IdListModel::MarkAt(int row) const
{
    return row >= 0 && row < IdLists::Entries ? marks_[size_t(row)] : Mark::None;
}

void IdListModel::paint(int row)
{
    marks_[size_t(row)] = IdLists::IsValidId(ids_[size_t(row)]) ? Mark::Valid : Mark::Invalid;
}

void IdListModel::EndEdit(int row, const QString& text)
{
    if (row < 0 || row >= IdLists::Entries)
        return;
    ids_[size_t(row)] = text;
    paint(row);
    emit dataChanged(index(row, 0), index(row, 1));
}

void IdListModel::Import(const QStringList& ids)
{
    for (int r = 0; r < IdLists::Entries && r < ids.size(); ++r)
        ids_[size_t(r)] = ids.at(r);
    for (int r = 0; r < IdLists::Entries; ++r)
        paint(r);
    emit dataChanged(index(0, 0), index(IdLists::Entries - 1, 1));
}

bool IdListModel::Valid() const
{
    for (const Mark m : marks_) {
        if (m == Mark::Invalid)
            return false;
    }
    return true;
}

QStringList IdListModel::Faults() const
{
    QStringList lines;
    for (int r = 0; r < IdLists::Entries; ++r) {
        if (marks_[size_t(r)] == Mark::Invalid)
            lines << modMain::LoadResText(UiTexts::TextIdEntryFault, {r + 1, IdLists::IdFault(ids_[size_t(r)])});
    }
    return lines;
}

int IdListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : IdLists::Entries;
}

int IdListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant IdListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= IdLists::Entries)
        return {};
    const int r = index.row();
    if (role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::AccessibleTextRole)
        return index.column() == 0 ? QString::number(r + 1) : ids_[size_t(r)];
    if (role == Qt::BackgroundRole && index.column() == 1) {
        switch (marks_[size_t(r)]) {
        case Mark::Valid:
            return toColor(ValidColor);
        case Mark::Invalid:
            return toColor(InvalidColor);
        case Mark::None:
            break;
        }
    }
    // A red cell says why and what an ID may hold, to the eye and to a
    // screen reader alike.
    if ((role == Qt::ToolTipRole || role == Qt::AccessibleDescriptionRole) && index.column() == 1
        && marks_[size_t(r)] == Mark::Invalid)
        return IdLists::IdFault(ids_[size_t(r)]) + QLatin1Char('\n') + IdLists::LimitText();
    return {};
}

bool IdListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.column() != 1)
        return false;
    EndEdit(index.row(), value.toString());
    return true;
}

Qt::ItemFlags IdListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.column() == 0)
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

// ---- IdListDelegate ---------------------------------------------------------

QWidget* IdListDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QStringLiteral("IdEditor"));
    box->setAccessibleName(QStringLiteral("ID"));
    box->setToolTip(IdLists::LimitText());
    box->setValidator(new IdValidator(box));
    box->installEventFilter(new FullIdKeyFilter(box));
    connect(box, &QLineEdit::textChanged, this, &IdListDelegate::editTextChanged);
    return box;
}
