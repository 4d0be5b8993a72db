#pragma once
// The tables of the log database, as data: one descriptor per table with its
// columns in order. The database creation, the upgrade of older files and the
// tests all read this one list.
#include <QString>
#include <QStringList>

#include <vector>

enum class ColumnType { Integer, Long, Float, Date, YesNo, Varchar };

struct ColumnDescriptor {
    QString name;
    ColumnType type = ColumnType::Integer;
    int length = 0; // Varchar only
};

struct TableDescriptor {
    QString name;
    std::vector<ColumnDescriptor> columns;
    // False for SensorHistory: the views read it, the program never makes it.
    bool createdByProgram = true;
    // Tables that files made by older versions lack; opening such a file adds them.
    bool addedLater = false;
    // The look-up indexes: the columns of each, in order. An index serves any
    // look-up by a leading part of its columns too.
    std::vector<QStringList> indexedColumns;

    const ColumnDescriptor* column(const QString& name) const;
};

namespace DatabaseSchema {

// Number of gas channels that every per-gas column group repeats for.
constexpr int GasCount = 5;

// Every table in creation order, SensorHistory (never created) last.
const std::vector<TableDescriptor>& Tables();
// By name, without regard to case; nullptr when unknown.
const TableDescriptor* Find(const QString& name);
// The column's declaration inside CREATE TABLE.
QString ColumnDefinition(const ColumnDescriptor& column);
QString CreateStatement(const TableDescriptor& table);
// CREATE INDEX IF NOT EXISTS statements of the table's look-up indexes.
std::vector<QString> IndexStatements(const TableDescriptor& table);

} // namespace DatabaseSchema
