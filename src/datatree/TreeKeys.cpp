#include "datatree/TreeKeys.h"

#include "common/SharedFunctions.h"
#include "logbook/LogKind.h"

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
        {.logKind = KindInterval, .folderLetter = u'I', .itemLetter = u'G', .captionId = 5624, .icon = "Interval0"},
        {.logKind = KindBarHole, .folderLetter = u'J', .itemLetter = u'a', .captionId = 5677, .icon = "Barhole"},
        {.logKind = KindBumpTest, .folderLetter = u'N', .itemLetter = u'b', .captionId = 5678, .icon = "BumpTest"},
        {.logKind = KindSnapShot, .folderLetter = u'O', .itemLetter = u'c', .captionId = 5679, .icon = "SnapShot"},
        {.logKind = KindAlarmTrend, .folderLetter = u'A', .itemLetter = u'K', .captionId = 5625, .icon = "Alarm0"},
        {.logKind = KindCalHistory, .folderLetter = u'D', .itemLetter = u'H', .captionId = 5673, .icon = "History"},
        {.logKind = KindAlarmEvents, .folderLetter = u'E', .itemLetter = u'V', .captionId = 5627, .icon = "AEvent"},
        {.logKind = KindTroubleEvents, .folderLetter = u'B', .itemLetter = u'W', .captionId = 5628, .icon = "TEvent"},
        {.logKind = KindPowerEvents, .folderLetter = u'R', .itemLetter = u'P', .captionId = 5629, .icon = "PEvent"},
        {.logKind = KindSensorHistory, .folderLetter = u'X', .itemLetter = u'Q', .captionId = 5630, .icon = "Change"},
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

QString GroupingColumn(QChar groupingLetter)
{
    switch (groupingLetter.unicode()) {
    case u'S':
        return QStringLiteral("SerialNo");
    case u'T':
        return QStringLiteral("StationID");
    case u'U':
        return QStringLiteral("UserID");
    case u'M':
        return QStringLiteral("FolderID");
    default:
        return {};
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
