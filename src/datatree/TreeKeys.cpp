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

const std::array<KindInfo, 10>& Kinds()
{
    static const std::array<KindInfo, 10> kinds{{
        {.logKind = KindInterval,
         .folderLetter = u'I',
         .itemLetter = u'G',
         .captionId = TextIntervalTrend,
         .icon = "Interval0"},
        {.logKind = KindBarHole, .folderLetter = u'J', .itemLetter = u'a', .captionId = TextBarHole, .icon = "Barhole"},
        {.logKind = KindBumpTest,
         .folderLetter = u'N',
         .itemLetter = u'b',
         .captionId = TextBumpTest,
         .icon = "BumpTest"},
        {.logKind = KindSnapShot,
         .folderLetter = u'O',
         .itemLetter = u'c',
         .captionId = TextSnapShot,
         .icon = "SnapShot"},
        {.logKind = KindAlarmTrend,
         .folderLetter = u'A',
         .itemLetter = u'K',
         .captionId = TextAlarmTrend,
         .icon = "Alarm0"},
        {.logKind = KindCalHistory,
         .folderLetter = u'D',
         .itemLetter = u'H',
         .captionId = TextCalibrationHistory,
         .icon = "History"},
        {.logKind = KindAlarmEvents,
         .folderLetter = u'E',
         .itemLetter = u'V',
         .captionId = TextAlarmEvents,
         .icon = "AEvent"},
        {.logKind = KindTroubleEvents,
         .folderLetter = u'B',
         .itemLetter = u'W',
         .captionId = TextTroubleEvents,
         .icon = "TEvent"},
        {.logKind = KindPowerEvents,
         .folderLetter = u'R',
         .itemLetter = u'P',
         .captionId = TextPowerEvents,
         .icon = "PEvent"},
        {.logKind = KindSensorHistory,
         .folderLetter = u'X',
         .itemLetter = u'Q',
         .captionId = TextSensorChangeHistory,
         .icon = "Change"},
    }};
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

const KindInfo* ByLogKind(int logKind)
{
    for (const KindInfo& k : Kinds()) {
        if (k.logKind == logKind)
            return &k;
    }
    return nullptr;
}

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
    return value + QLatin1Char(' ') + letter;
}

QString ChildValue(const QString& parentValue, const QString& shownText)
{
    QString escaped;
    escaped.reserve(shownText.size() + 2);
    for (QChar c : shownText) {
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
    if (value.isEmpty() || value.size() > 18)
        return std::nullopt;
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
