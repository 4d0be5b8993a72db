#pragma once
// Builds the whole stored-data tree from Log_Head in one query: the root,
// the grouping levels the boxes ask for (serial number, station, user), the
// month folders and under each the type folders that hold logs. Siblings
// stand in ascending order of their text, compared without regard to case
// as the database compares them, so a rebuild after a deletion keeps every
// surviving node at its place relative to the others.
#include <QString>

class KeyedTreeWidget;
class LogDatabase;

struct TreeGrouping {
    bool serialNo = false;
    bool stationId = false;
    bool userId = false;
};

struct TreeBuildResult {
    bool ok = true; // false: the query failed; the tree holds the root alone
    QString error;
    int nodes = 0; // nodes added, the root included
};

namespace LogTreeBuilder {

// Empties the tree and builds it again. Without a database (nullptr) the
// tree holds the root alone. Power-event folders appear only with
// powerEvents set.
TreeBuildResult Build(KeyedTreeWidget& tree, LogDatabase* database, const TreeGrouping& grouping, bool powerEvents,
                      const QString& rootText);

// Position of the node among all nodes in tree order (root 1, then depth
// first); 0 for no node.
int IndexOf(const KeyedTreeWidget& tree, const QString& key);
// The key of the node at a 1-based position in tree order; "" past the end.
QString KeyAt(const KeyedTreeWidget& tree, int index);

} // namespace LogTreeBuilder
