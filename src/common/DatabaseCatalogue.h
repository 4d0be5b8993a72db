#pragma once
// The catalogue of a log database: what the file says it holds (its tables,
// indexes, triggers and views, with the statement that made each). The one
// place common/ reads the engine's catalogue; a check of a file reads it
// once and hands it to each of its parts.
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

class LogDatabase;

namespace DatabaseCatalogue {

struct Entry {
    QString type; // "table", "index", "trigger" or "view"
    QString name;
    QString table; // the table it belongs to (a table's own name for a table)
    QVariant sql;  // the statement that made it; null for the engine's own indexes
};
using Entries = std::vector<Entry>;

// Every entry of the catalogue, by type, then name; nullopt, with the
// reason, when it could not be read.
std::optional<Entries> Read(LogDatabase& db, QString* error);

} // namespace DatabaseCatalogue
