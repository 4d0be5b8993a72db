#include "datatree/TreeKeys.h"

#include "common/SharedFunctions.h"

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
        {1, u'I', u'G', 5624, "Interval0"},
        {9, u'J', u'a', 5677, "Barhole"},
        {10, u'N', u'b', 5678, "BumpTest"},
        {11, u'O', u'c', 5679, "SnapShot"},
        {2, u'A', u'K', 5625, "Alarm0"},
        {3, u'D', u'H', 5673, "History"},
        {5, u'E', u'V', 5627, "AEvent"},
        {6, u'B', u'W', 5628, "TEvent"},
        {7, u'R', u'P', 5629, "PEvent"},
        {8, u'X', u'Q', 5630, "Change"},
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
