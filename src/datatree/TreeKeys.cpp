/*
 * Makes and takes apart the text keys of tree nodes and list rows, and holds the one table that
 * ties a log kind to its letters, caption and icon. A key is read from its end, the letter first,
 * so its value may itself hold blanks. The lookups scan the table and answer nullptr for a letter
 * or kind it does not hold, which callers use to tell folders from stored logs.
 */
#include "datatree/TreeKeys.h"

#include "app/UiTexts.h"
#include "common/SharedFunctions.h"
#include "logbook/LogKind.h"

using namespace UiTexts;

namespace TreeKeys {

namespace {

// Separates the parts of a value chain; a part's own separators and escape
// characters are escaped, so the chain reads back one way only.
constexpr QChar Separator = u'|';
constexpr QChar Escape = u'\\';

} // namespace

// Case counts: "a" marks a bar hole log in the list, "A" the alarm trend folder. A letter used
// twice would make a key ambiguous, as the lookups take the first match.
const std::array<KindInfo, 10>& Kinds()
{
    // clang-format off
    // kind, folder letter, item letter, caption, icon
    static const std::array<KindInfo, 10> kinds{{
        {KindInterval,      u'I', u'G', TextIntervalTrend,       "Interval0"},
        {KindBarHole,       u'J', u'a', TextBarHole,             "Barhole"},
        {KindBumpTest,      u'N', u'b', TextBumpTest,            "BumpTest"},
        {KindSnapShot,      u'O', u'c', TextSnapShot,            "SnapShot"},
        {KindAlarmTrend,    u'A', u'K', TextAlarmTrend,          "Alarm0"},
        {KindCalHistory,    u'D', u'H', TextCalibrationHistory,  "History"},
        {KindAlarmEvents,   u'E', u'V', TextAlarmEvents,         "AEvent"},
        {KindTroubleEvents, u'B', u'W', TextTroubleEvents,       "TEvent"},
        {KindPowerEvents,   u'R', u'P', TextPowerEvents,         "PEvent"},
        {KindSensorHistory, u'X', u'Q', TextSensorChangeHistory, "Change"},
    }};
    // clang-format on
    return kinds;
}

const KindInfo* ByFolderLetter(QChar letter)
{
    for (const KindInfo& k : Kinds()) {
        if (k.folderLetter == letter)
            return &k;
    }
    return nullptr;
}

const KindInfo* ByItemLetter(QChar letter)
{
    for (const KindInfo& k : Kinds()) {
        if (k.itemLetter == letter)
            return &k;
    }
    return nullptr;
}

const KindInfo* ByLogKind(LogKind logKind)
{
    for (const KindInfo& k : Kinds()) {
        if (k.logKind == logKind)
            return &k;
    }
    return nullptr;
}

// Keep in step with GroupingOf: a letter accepted here but without a column there would leave
// GroupClause with an empty clause for that folder.
bool IsGroupingLetter(QChar letter)
{
    return letter == u'S' || letter == u'T' || letter == u'U' || letter == u'M';
}

int PlaceholderKind(QChar groupingLetter)
{
    switch (groupingLetter.unicode()) {
    case u'S':
        return modMain::SerialNoKind;
    case u'T':
        return modMain::StationIdKind;
    case u'U':
        return modMain::UserIdKind;
    default:
        return 4;
    }
}

std::optional<LogGroup::Column> GroupingOf(QChar groupingLetter)
{
    switch (groupingLetter.unicode()) {
    case u'S':
        return LogGroup::Column::SerialNo;
    case u'T':
        return LogGroup::Column::StationID;
    case u'U':
        return LogGroup::Column::UserID;
    case u'M':
        return LogGroup::Column::FolderID;
    default:
        return std::nullopt;
    }
}

bool IsFolderLetter(QChar letter)
{
    return letter == RootLetter || IsGroupingLetter(letter) || ByFolderLetter(letter) != nullptr;
}

QChar LetterOf(const QString& key)
{
    const QString word = modMain::LastWord(key);
    return word.size() == 1 ? word.front() : QChar();
}

QString ValueOf(const QString& key)
{
    return modMain::DropLastTwo(key);
}

QString MakeKey(const QString& value, QChar letter)
{
    // Made once for every row of a listed folder: one allocation, not one
    // for each part.
    QString key;
    key.reserve(value.size() + 2);
    key.append(value).append(QLatin1Char(' ')).append(letter);
    return key;
}

QString ChildValue(const QString& parentValue, const QString& shownText)
{
    QString escaped;
    escaped.reserve(shownText.size() + 2);
    for (QChar c : shownText) {
        // The escape character is escaped too; otherwise the text "A\" followed by "B" would read
        // like the single text "A|B". Below parent "X", the text "A|B" gives "X|A\|B".
        if (c == Separator || c == Escape)
            escaped += Escape;
        escaped += c;
    }
    if (parentValue.isEmpty())
        return escaped;
    return parentValue + Separator + escaped;
}

std::optional<qint64> ItemSeqNo(const QString& key)
{
    const QString value = ValueOf(key);
    // Any 18 digits fit a qint64, whose largest value has 19, so the conversion below cannot
    // overflow.
    if (value.isEmpty() || value.size() > 18)
        return std::nullopt;
    // toLongLong alone would also take a sign or surrounding blanks: "12 G" gives 12, while "-5 G"
    // names no log.
    for (QChar c : value) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qint64 seqNo = value.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return seqNo;
}

} // namespace TreeKeys
