// What the operator reads about a list file and its IDs.
#include "common/ListCsvFile.h"

#include "common/ListCsvFileTexts.h"
#include "common/MessageCatalog.h"
#include "common/SharedFunctions.h"

#include <algorithm>
#include <map>

using namespace ListCsvFileTexts;
using ListCsvFile::ImportError;
using ListCsvFile::ImportResult;
using ListCsvFile::LineFault;

namespace {

// A refused character or number field is named, never reprinted whole: the
// box stays readable whatever the file held.
constexpr int NamedCharacters = 8;
constexpr int ShownFieldLength = 20;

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

// A character as the operator can read it: a control or other invisible one
// by its code. A file read a byte per character holds the controls of
// Latin-1 where a Windows editor wrote its own letters (the euro sign at
// 0x80): those are named by that letter.
QString readable(char32_t ch)
{
    if (QChar::isPrint(ch) && !QChar::isSpace(ch))
        return QString::fromUcs4(&ch, 1);
    if (ch >= 0x80 && ch < 0xA0) {
        if (const QString letter = windows1252Letter(int(ch)); !letter.isEmpty())
            return letter;
    }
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

QString byteName(int byte)
{
    return QStringLiteral("0x") + QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
}

QString faultText(const LineFault& fault)
{
    switch (fault.error) {
    case ImportError::LineTooLong:
        return modMain::LoadResText(MsgLineTooLong, {fault.line});
    case ImportError::TooManyFields:
        return modMain::LoadResText(MsgTooManyFields, {fault.line});
    case ImportError::NotText: {
        const QString letter = windows1252Letter(fault.value);
        if (letter.isEmpty())
            return modMain::LoadResText(MsgLineNotText, {fault.line, byteName(fault.value)});
        return modMain::LoadResText(MsgLineLatin1, {fault.line, byteName(fault.value), letter});
    }
    case ImportError::Blank:
        return modMain::LoadResText(MsgLineBlank, {fault.line});
    case ImportError::NotANumber:
        return modMain::LoadResText(MsgLineNotANumber, {fault.line, shownField(fault.detail), ListCsvFile::Entries});
    case ImportError::WrongNumber:
        return modMain::LoadResText(MsgLineNumberedOther, {fault.line, shownField(fault.detail)});
    case ImportError::BadId:
        return modMain::LoadResText(MsgLineIdFault, {fault.line, ListCsvFile::IdFault(fault.detail)});
    case ImportError::Semicolons:
        return modMain::LoadResText(MsgSemicolons);
    case ImportError::CutLine:
        return fault.line == ListCsvFile::Entries
            ? modMain::LoadResText(MsgCutLastLine, {fault.line})
            : modMain::LoadResText(MsgCutLine, {fault.line, ListCsvFile::Entries});
    case ImportError::Utf16:
        return modMain::LoadResText(MsgFileUtf16);
    case ImportError::NotATextFile:
        return modMain::LoadResText(MsgNotATextFile);
    case ImportError::None:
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

// An ID that breaks the rule only by the quotation marks around it, which
// a blank in front of the first keeps from being read as CSV quotes.
bool quotedValidId(const QString& id)
{
    const qsizetype open = id.indexOf(QLatin1Char('"'));
    const qsizetype close = id.lastIndexOf(QLatin1Char('"'));
    return open >= 0 && close > open && id.left(open).trimmed().isEmpty() && id.mid(close + 1).trimmed().isEmpty()
        && ListCsvFile::IsValidId(id.left(open) + id.mid(open + 1, close - open - 1) + id.mid(close + 1));
}

// The refusing faults as the operator reads them, in file order: a cause
// that shows on every line once (semicolons as separators, bytes that are
// no UTF-8, at the first such line), and a run of two or more lines
// numbered alike off their place once (at its first line). `lineRule` tells
// that a line's number or blankness is told line by line.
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
    bool semicolonsTold = false;
    int runEnd = 0; // the last line of the run told last
    lineRule = false;
    for (const LineFault& fault : result.faults) {
        if (!ListCsvFile::Refuses(fault.error))
            continue;
        bool& toldOnce = fault.error == ImportError::NotText ? notTextTold : semicolonsTold;
        if (fault.error == ImportError::NotText || fault.error == ImportError::Semicolons) {
            if (!toldOnce)
                texts << faultText(fault);
            toldOnce = true;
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

const LineFault* cutLine(const ImportResult& result)
{
    const auto cut = std::find_if(result.faults.cbegin(), result.faults.cend(),
                                  [](const LineFault& f) { return f.error == ImportError::CutLine; });
    return cut == result.faults.cend() ? nullptr : &*cut;
}

// Which entries a taken file left as they were, "" when it reached all: a
// cut last line says so itself, with the entries it leaves.
QString unreachedText(const ImportResult& result)
{
    if (!result.ok() || result.linesIgnored)
        return {};
    if (const LineFault* cut = cutLine(result))
        return faultText(*cut);
    if (result.lines >= ListCsvFile::Entries)
        return {};
    if (result.lines == 0)
        return modMain::LoadResText(MsgFileHoldsNoLines);
    if (result.lines == ListCsvFile::Entries - 1)
        return modMain::LoadResText(MsgFileEndsBeforeLast, {result.lines, ListCsvFile::Entries});
    return modMain::LoadResText(MsgFileEndsEarly, {result.lines, result.lines + 1, ListCsvFile::Entries});
}

} // namespace

namespace ListCsvFile {

QString LimitText()
{
    return modMain::LoadResText(TextIdListLimit, {IdWidth});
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
        || std::any_of(result.faults.cbegin(), result.faults.cend(), [](const LineFault& f) {
               return f.error == ImportError::BadId || f.error == ImportError::CutLine;
           });
}

QString IgnoredLinesText(const QString& listName)
{
    return modMain::LoadResText(MsgLinesIgnored, {listName, Entries});
}

} // namespace ListCsvFile
