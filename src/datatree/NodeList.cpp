#include "datatree/NodeList.h"

#include "app/KeyedTreeWidget.h"
#include "app/UiTexts.h"
#include "common/MessageCatalog.h"
#include "common/SharedFunctions.h"
#include "datatree/DataIcons.h"
#include "datatree/DateText.h"
#include "datatree/NodeWhere.h"
#include "datatree/TreeKeys.h"
#include "logbook/LogNames.h"
#include "logbook/LogQueries.h"

#include <QHash>
#include <QHeaderView>
#include <QIcon>
#include <QSignalBlocker>

#include <algorithm>
#include <vector>

using namespace UiTexts;

namespace NodeList {

namespace {

const std::vector<double> FolderShares{0.30, 0.25, 0.44};
const std::vector<double> LogShares{0.25, 0.16, 0.16, 0.15, 0.27};

void resetColumns(KeyedTreeWidget& list, const QStringList& headers)
{
    list.ClearItems();
    list.setColumnCount(int(headers.size()));
    list.setHeaderLabels(headers);
    list.header()->setSortIndicatorShown(false);
    list.header()->setSectionsClickable(true);
}

void showSortState(KeyedTreeWidget& list, Qt::SortOrder order)
{
    list.header()->setSortIndicatorShown(true);
    list.header()->setSortIndicator(0, order);
}

// Header of the first column and text of a folder row, by the child's letter.
void folderRowTexts(QChar letter, const QString& childText, QString& header, QString& text)
{
    switch (letter.unicode()) {
    case u'S':
        header = modMain::LoadResText(TextSerialNo);
        text = childText;
        return;
    case u'T':
        header = modMain::LoadResText(TextStationId);
        text = childText;
        return;
    case u'U':
        header = modMain::LoadResText(TextUserId);
        text = childText;
        return;
    case u'M':
        header = QStringLiteral("(MM/YY)");
        text = childText;
        return;
    default:
        break;
    }
    if (const TreeKeys::KindInfo* kind = TreeKeys::ByFolderLetter(letter)) {
        header = modMain::LoadResText(TextFolderColumn);
        text = modMain::LoadResText(kind->captionId);
    }
}

NodeListResult fillFolders(KeyedTreeWidget& list, const KeyedTreeWidget& tree, const QString& key)
{
    NodeListResult result;
    result.layout = NodeListResult::Layout::Folders;
    QStringList headers = FolderHeaders();
    resetColumns(list, headers);
    const QTreeWidgetItem* node = tree.Item(key);
    if (!node || node->childCount() == 0)
        return result;
    QList<QTreeWidgetItem*> rows;
    for (int i = 0; i < node->childCount(); ++i) {
        const QTreeWidgetItem* child = node->child(i);
        const QString childKey = KeyedTreeWidget::KeyOf(child);
        QString header = headers[0];
        QString text;
        folderRowTexts(TreeKeys::LetterOf(childKey), child->text(0), header, text);
        headers[0] = header;
        auto* row = new QTreeWidgetItem(QStringList{text, QString()});
        row->setData(0, KeyedTreeWidget::KeyRole, childKey);
        row->setIcon(0, DataIcons::Icon(QStringLiteral("OpenFolder")));
        rows.append(row);
    }
    list.setHeaderLabels(headers);
    result.rows = list.AddTopLevel(rows);
    result.clearCurrent = result.rows > 0;
    return result;
}

// A stored log's row: its texts, key and icon kept as plain members and
// handed out through data(). A folder may list tens of thousands of logs,
// and an item that files each of these as its own QVariant costs more to
// make and to delete than the rest of the list together.
class LogRowItem : public QTreeWidgetItem {
public:
    static constexpr int Columns = 5;

    // The serial number, station and user show as read; the name trimmed,
    // the start as the general date.
    LogRowItem(QString name, QString date, QString key, QIcon icon, ListRow read)
        : name_(std::move(name))
        , date_(std::move(date))
        , key_(std::move(key))
        , icon_(std::move(icon))
        , read_(std::move(read))
    {
    }

    // The log's row as it was read for the list.
    const ListRow& read() const { return read_; }

    QVariant data(int column, int role) const override
    {
        if ((role == Qt::DisplayRole || role == Qt::EditRole) && column >= 0 && column < Columns)
            return text(column);
        if (column == 0 && role == KeyedTreeWidget::KeyRole)
            return key_;
        if (column == 0 && role == Qt::DecorationRole)
            return icon_;
        return QTreeWidgetItem::data(column, role);
    }

    void setData(int column, int role, const QVariant& value) override
    {
        if ((role == Qt::DisplayRole || role == Qt::EditRole) && column >= 0 && column < Columns)
            textOf(column) = value.toString();
        else if (column == 0 && role == KeyedTreeWidget::KeyRole)
            key_ = value.toString();
        else if (column == 0 && role == Qt::DecorationRole)
            icon_ = value.value<QIcon>();
        else
            return QTreeWidgetItem::setData(column, role, value);
        emitDataChanged();
    }

    QTreeWidgetItem* clone() const override
    {
        auto* copy = new LogRowItem(name_, date_, key_, icon_, read_);
        copy->setFlags(flags());
        return copy;
    }

private:
    const QString& text(int column) const { return const_cast<LogRowItem*>(this)->textOf(column); }
    QString& textOf(int column)
    {
        switch (column) {
        case 0:
            return name_;
        case 1:
            return read_.serialNo;
        case 2:
            return read_.stationId;
        case 3:
            return read_.userId;
        default:
            return date_;
        }
    }

    QString name_;
    QString date_;
    QString key_;
    QIcon icon_;
    ListRow read_;
};

QString iconOf(QChar folderLetter, const TreeKeys::KindInfo& kind, qint64 sampling)
{
    if (folderLetter == u'I') {
        if (sampling == 1)
            return QStringLiteral("Interval1");
        if (sampling == 2)
            return QStringLiteral("Interval2");
        return QStringLiteral("Interval0");
    }
    if (folderLetter == u'A' && sampling == 2)
        return QStringLiteral("Interval0");
    return QString::fromLatin1(kind.icon);
}

NodeListResult fillLogs(KeyedTreeWidget& list, const KeyedTreeWidget& tree, LogDatabase* database, const QString& key,
                        QChar letter, bool showHidden)
{
    NodeListResult result;
    result.layout = NodeListResult::Layout::Logs;
    resetColumns(list, LogHeaders());
    const TreeKeys::KindInfo* kind = TreeKeys::ByFolderLetter(letter);
    const NodeClause clause = NodeWhere::MakeNodeWhere(tree, key);
    std::optional<std::vector<ListRow>> rows;
    // A key that names no node selects nothing, never everything.
    if (database && kind && !clause.isEmpty())
        rows = LogQueries::NodeListRows(*database, clause, &result.error);
    if (!rows || rows->empty()) {
        result.folderContent = true;
        return result;
    }
    // Each row with its text, so the sort compares plain strings.
    const DateText::GeneralFormatter generalDate;
    QHash<QString, QIcon> icons;
    std::vector<std::pair<QString, QTreeWidgetItem*>> items;
    items.reserve(rows->size());
    // Logs stored together come from one instrument, station and user: a row
    // that reads the identity of the row before keeps that row's copy, so a
    // fleet's list holds (and later frees) far fewer texts than three a row.
    QString serialBefore, stationBefore, userBefore;
    const auto shareWithBefore = [](QString& text, QString& previous) {
        if (text == previous)
            text = previous;
        else
            previous = text;
    };
    for (ListRow& log : *rows) {
        if (letter == u'A' && log.sampling == 2 && !showHidden)
            continue;
        if (!log.seqNo)
            continue;
        const QString iconName = iconOf(letter, *kind, log.sampling);
        auto icon = icons.constFind(iconName);
        if (icon == icons.constEnd())
            icon = icons.insert(iconName, DataIcons::Icon(iconName));
        shareWithBefore(log.serialNo, serialBefore);
        shareWithBefore(log.stationId, stationBefore);
        shareWithBefore(log.userId, userBefore);
        QString name = LogNames::Listed(kind->logKind, log.names);
        QString date = generalDate(log.dates);
        const QString key = TreeKeys::MakeKey(QString::number(*log.seqNo), kind->itemLetter);
        auto* row = new LogRowItem(name, std::move(date), key, *icon, std::move(log));
        items.emplace_back(std::move(name), row);
    }
    // Sorted once before the list sees the rows: a long folder fills in one
    // step. Rows compare by their text as the list's own sorting does.
    std::stable_sort(items.begin(), items.end(),
                     [](const auto& a, const auto& b) { return QString::compare(a.first, b.first) < 0; });
    QList<QTreeWidgetItem*> sorted;
    sorted.reserve(qsizetype(items.size()));
    for (const auto& item : items)
        sorted.append(item.second);
    result.rows = list.AddTopLevel(sorted);
    showSortState(list, Qt::AscendingOrder);
    if (result.rows == 0)
        result.folderContent = true;
    result.clearCurrent = true;
    return result;
}

} // namespace

QStringList FolderHeaders()
{
    return {QStringLiteral("DataName"), QStringLiteral("Type"), QStringLiteral("Date/Time")};
}

QList<CellBreak> LogBreaks()
{
    return {CellBreak::Never, CellBreak::Never, CellBreak::Never, CellBreak::Never, CellBreak::AtBlank};
}

QStringList LogHeaders()
{
    return {QStringLiteral("Name"), QStringLiteral("SerialNo"), QStringLiteral("StationID"), QStringLiteral("UserID"),
            QStringLiteral("Date/Time")};
}

NodeListResult Fill(KeyedTreeWidget& list, const KeyedTreeWidget& tree, LogDatabase* database, const QString& key,
                    bool showHidden)
{
    const QChar letter = TreeKeys::LetterOf(key);
    const QSignalBlocker quiet(list);
    list.setUpdatesEnabled(false);
    // Every row of the list is as high as the first: the view need not ask
    // each of a fleet's rows.
    list.setUniformRowHeights(true);
    NodeListResult result;
    if (letter == TreeKeys::RootLetter || TreeKeys::IsGroupingLetter(letter))
        result = fillFolders(list, tree, key);
    else if (TreeKeys::ByFolderLetter(letter))
        result = fillLogs(list, tree, database, key, letter, showHidden);
    // Each column starts from its share of the list's width. A serial
    // number, a station or a date cut would be unreadable: a column widens
    // as far as the rows in view need (the date as far as any date needs),
    // taking the room others do not need.
    // Identities keep their one line: only the date may break, before its
    // time, to bring every column into view; else the list scrolls sideways.
    if (result.layout != NodeListResult::Layout::Unchanged) {
        const bool logs = result.layout == NodeListResult::Layout::Logs;
        list.setColumnBreaks(logs ? LogBreaks() : QList<CellBreak>{});
        // A later row's date (a two-digit day or month) scrolled into view
        // must not be cut: the date column takes the widest date there is.
        list.setColumnWidest(logs ? QStringList{{}, {}, {}, {}, DateText::WidestGeneral(list.font())} : QStringList{});
        list.LayOutColumns(logs ? LogShares : FolderShares);
    }
    // The first row is selected once the rows are laid out at their height.
    if (result.rows > 0)
        list.setCurrentItem(list.topLevelItem(0));
    list.setUpdatesEnabled(true);
    return result;
}

bool IsSorted(const KeyedTreeWidget& list)
{
    return list.header()->isSortIndicatorShown();
}

Qt::SortOrder SortOrder(const KeyedTreeWidget& list)
{
    return list.header()->sortIndicatorOrder();
}

void ToggleSort(KeyedTreeWidget& list)
{
    const QSignalBlocker quiet(list);
    list.setUpdatesEnabled(false);
    if (!IsSorted(list)) {
        list.sortItems(0, Qt::AscendingOrder);
        showSortState(list, Qt::AscendingOrder);
    } else {
        // A sorted list turns round: the rows in reverse.
        QTreeWidgetItem* current = list.currentItem();
        QList<QTreeWidgetItem*> rows = list.invisibleRootItem()->takeChildren();
        std::reverse(rows.begin(), rows.end());
        list.addTopLevelItems(rows);
        if (current)
            list.setCurrentItem(current);
        showSortState(list, SortOrder(list) == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder);
    }
    list.setUpdatesEnabled(true);
}

std::optional<ListRow> ShownLog(const KeyedTreeWidget& list, const QString& key)
{
    if (const auto* row = dynamic_cast<const LogRowItem*>(list.Item(key)))
        return row->read();
    return std::nullopt;
}

QString FirstRowKey(const KeyedTreeWidget& list)
{
    return list.topLevelItemCount() > 0 ? KeyedTreeWidget::KeyOf(list.topLevelItem(0)) : QString();
}

} // namespace NodeList
