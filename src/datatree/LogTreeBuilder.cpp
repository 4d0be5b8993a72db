/*
 * Builds the folder tree of the stored logs and translates between a node's key and its position.
 * Build turns each database row into an Entry with one text per grouping level, sorts the entries
 * so that siblings are added in display order, then walks them and adds a folder the first time
 * its chain of texts appears. Type folders hang below the month folders. IndexOf and KeyAt walk
 * the finished tree in the same order, parent before children, counting from 1, so each undoes the
 * other.
 */
#include "datatree/LogTreeBuilder.h"

#include "app/KeyedTreeWidget.h"
#include "common/MessageCatalog.h"
#include "common/SharedFunctions.h"
#include "datatree/DataIcons.h"
#include "datatree/TreeKeys.h"
#include "logbook/LogKind.h"
#include "logbook/LogQueries.h"
#include "logbook/TrendFile.h"

#include <QHash>
#include <QSignalBlocker>

#include <algorithm>
#include <vector>

namespace LogTreeBuilder {

namespace {

// The text as the database's NOCASE collation compares it: ASCII letters
// folded, everything else as it is.
QString foldAscii(const QString& text)
{
    QString folded = text;
    for (QChar& c : folded) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    }
    return folded;
}

// Where a month folder ("mm/yy") stands among its siblings: by year, then
// month. Folders of no month (the histories' and events' "-----") come first,
// by their text.
QString monthOrder(const QString& folded)
{
    // Year before month makes plain text comparison work: "12/20" becomes "12012" and sorts before
    // "03/21", which becomes "12103". The leading 1 or 0 keeps months behind the other folders.
    if (modTrendFile::IsMonthFolderId(folded))
        return QStringLiteral("1") + folded.right(2) + folded.left(2);
    return QStringLiteral("0") + folded;
}

struct Entry {
    QStringList shown; // one text per level, the month folder last
    QStringList folded;
    QStringList order;  // the folded texts, the month folder by its date
    int kindOrder = -1; // place of the type folder, -1 for none
};

// Both entries must have the same number of levels. Spellings that differ only in case share a
// node, and the exact text decides which comes first and so names it: "ABC" sorts before "abc",
// whatever order the database gave. Entries without a type folder come first within their month.
bool before(const Entry& a, const Entry& b)
{
    for (int i = 0; i < a.order.size(); ++i) {
        const int c = QString::compare(a.order[i], b.order[i]);
        if (c != 0)
            return c < 0;
        const int exact = QString::compare(a.shown[i], b.shown[i]);
        if (exact != 0)
            return exact < 0;
    }
    return a.kindOrder < b.kindOrder;
}

void setFolderIcons(QTreeWidgetItem* item)
{
    // Closed, and open while selected.
    item->setIcon(0, DataIcons::Icon(QStringLiteral("Folder")));
}

// index runs on through the whole recursion, and found stops the loops at every depth, so index
// keeps the position of the wanted item. A root is 1, its first child 2, that child's own child 3.
int countBefore(const QTreeWidgetItem* item, const QTreeWidgetItem* wanted, int& index, bool& found)
{
    ++index;
    if (item == wanted) {
        found = true;
        return index;
    }
    for (int i = 0; i < item->childCount() && !found; ++i)
        countBefore(item->child(i), wanted, index, found);
    return index;
}

const QTreeWidgetItem* nodeAt(const QTreeWidgetItem* item, int wanted, int& index)
{
    if (++index == wanted)
        return item;
    for (int i = 0; i < item->childCount(); ++i) {
        if (const QTreeWidgetItem* found = nodeAt(item->child(i), wanted, index))
            return found;
    }
    return nullptr;
}

} // namespace

TreeBuildResult Build(KeyedTreeWidget& tree, LogDatabase* database, const TreeGrouping& grouping, bool powerEvents,
                      const QString& rootText)
{
    TreeBuildResult result;
    // Signals stay blocked until the function returns, which covers the expanding of the root too.
    // Updates are switched back on by hand at the end, so an early return would leave the tree
    // frozen.
    const QSignalBlocker quiet(tree);
    tree.setUpdatesEnabled(false);
    tree.ClearItems();
    QTreeWidgetItem* root = tree.Add(QString(), TreeKeys::RootKey, rootText);
    root->setIcon(0, DataIcons::Icon(QStringLiteral("MV4820")));
    result.nodes = 1;

    std::vector<QChar> letters;
    if (grouping.serialNo)
        letters.push_back(u'S');
    if (grouping.stationId)
        letters.push_back(u'T');
    if (grouping.userId)
        letters.push_back(u'U');
    // The month is always the innermost level, so an entry has at least one. Grouping by serial
    // number and user gives S, U, M.
    letters.push_back(u'M');

    std::vector<Entry> entries;
    if (database) {
        QString error;
        const auto rows = LogQueries::TreeRows(*database, &error);
        if (!rows) {
            // The root stays in the tree after a failed read; without a database it also stands
            // alone, but ok is left as it was.
            result.ok = false;
            result.error = error;
        } else {
            entries.reserve(rows->size());
            for (const TreeRow& row : *rows) {
                Entry entry;
                for (QChar letter : letters) {
                    // The grouping is used without a check, so a letter added above needs one in
                    // TreeKeys as well.
                    const QString& value = row.value(*TreeKeys::GroupingOf(letter));
                    const QString shown = modMain::BlankToDashes(value, TreeKeys::PlaceholderKind(letter));
                    entry.shown << shown;
                    entry.folded << foldAscii(shown);
                    entry.order << (letter == u'M' ? monthOrder(entry.folded.back()) : entry.folded.back());
                }
                // A row without a kind, or a power event log while those are hidden, still makes
                // its group and month folders; it only gets no type folder.
                if (row.kind && (*row.kind != KindPowerEvents || powerEvents)) {
                    const auto& kinds = TreeKeys::Kinds();
                    for (int i = 0; i < int(kinds.size()); ++i) {
                        if (kinds[i].logKind == *row.kind)
                            entry.kindOrder = i;
                    }
                }
                entries.push_back(std::move(entry));
            }
        }
    }
    std::sort(entries.begin(), entries.end(), before);

    // Nodes by the folded chain of their texts: values that differ only in
    // case are one group, as the node's clause selects them together.
    QHash<QString, QString> keyOfChain;
    for (const Entry& entry : entries) {
        QString parentKey = TreeKeys::RootKey;
        QString parentValue;
        QString chain;
        for (int level = 0; level < int(letters.size()); ++level) {
            // The separator keeps neighbouring levels apart: without it "AB", "C" and "A", "BC"
            // would give the same chain.
            chain += entry.folded[level] + QChar(0x1F);
            auto known = keyOfChain.constFind(chain);
            QString key;
            QString value;
            if (known != keyOfChain.constEnd()) {
                key = *known;
                // Relies on ValueOf giving back the value that MakeKey put into the key, as the
                // children's keys are built from it.
                value = TreeKeys::ValueOf(key);
            } else {
                value = TreeKeys::ChildValue(parentValue, entry.shown[level]);
                key = TreeKeys::MakeKey(value, letters[size_t(level)]);
                if (QTreeWidgetItem* item = tree.Add(parentKey, key, entry.shown[level])) {
                    setFolderIcons(item);
                    ++result.nodes;
                }
                // Remembered even if Add gave no item, so later entries do not try again; the node
                // count includes only items really added.
                keyOfChain.insert(chain, key);
            }
            parentKey = key;
            parentValue = value;
        }
        if (entry.kindOrder < 0)
            continue;
        const TreeKeys::KindInfo& kind = TreeKeys::Kinds()[size_t(entry.kindOrder)];
        const QString key = TreeKeys::MakeKey(parentValue, kind.folderLetter);
        // Many logs of one kind share a month, and only the first adds the folder. Its key has the
        // month folder's value with the kind's own letter.
        if (!tree.Item(key)) {
            if (QTreeWidgetItem* item = tree.Add(parentKey, key, modMain::LoadResText(kind.captionId))) {
                setFolderIcons(item);
                ++result.nodes;
            }
        }
    }
    root->setExpanded(true);
    tree.setUpdatesEnabled(true);
    return result;
}

// Collapsed branches are counted too, and 0 means the key is not in the tree.
int IndexOf(const KeyedTreeWidget& tree, const QString& key)
{
    const QTreeWidgetItem* wanted = tree.Item(key);
    if (!wanted)
        return 0;
    int index = 0;
    bool found = false;
    for (int i = 0; i < tree.topLevelItemCount() && !found; ++i)
        countBefore(tree.topLevelItem(i), wanted, index, found);
    return found ? index : 0;
}

// An index below 1 or past the last node gives an empty key.
QString KeyAt(const KeyedTreeWidget& tree, int index)
{
    if (index < 1)
        return {};
    int at = 0;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        if (const QTreeWidgetItem* found = nodeAt(tree.topLevelItem(i), index, at))
            return KeyedTreeWidget::KeyOf(found);
    }
    return {};
}

} // namespace LogTreeBuilder
