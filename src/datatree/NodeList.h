#pragma once
// Fills the data page's list for a node of the stored-data tree: the child
// folders of the root and of grouping nodes (folder layout), or the stored
// logs of a type folder (log layout, one row per Log_Head row, sorted
// ascending by name). Row keys are tree keys for folders and "SeqNo letter"
// for stored logs.
//
// The list keeps its sort state in its header: the sort indicator is shown
// while the list is sorted, in the indicator's order.
#include "app/TextBreaks.h"
#include "logbook/LogQueries.h"

#include <QString>
#include <Qt>

#include <optional>

class KeyedTreeWidget;
class LogDatabase;

struct NodeListResult {
    enum class Layout { Unchanged, Folders, Logs };
    Layout layout = Layout::Unchanged;
    int rows = 0;
    // A type folder without a listed log: the detail grid shows the folder
    // and the buttons are disabled.
    bool folderContent = false;
    // After a folder list with rows, or a log list whose query gave rows, no
    // stored item is current.
    bool clearCurrent = false;
    QString error;
};

namespace NodeList {

// The list's columns of each layout: header texts and shares of its width.
QStringList FolderHeaders();
QStringList LogHeaders();
// How the texts of each column of the log layout may break: only the date.
QList<CellBreak> LogBreaks();

// showHidden: alarm trends of Sampling 2 are listed too (test mode).
NodeListResult Fill(KeyedTreeWidget& list, const KeyedTreeWidget& tree, LogDatabase* database, const QString& key,
                    bool showHidden);

// A header click: reverses a sorted list, sorts an unsorted one ascending.
void ToggleSort(KeyedTreeWidget& list);
bool IsSorted(const KeyedTreeWidget& list);
Qt::SortOrder SortOrder(const KeyedTreeWidget& list);

// The stored log a row of the log layout shows, as it was read for the list;
// nullopt for a key that names no such row.
std::optional<ListRow> ShownLog(const KeyedTreeWidget& list, const QString& key);

// The key of the first row; "" for an empty list.
QString FirstRowKey(const KeyedTreeWidget& list);

} // namespace NodeList
