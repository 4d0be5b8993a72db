#pragma once
// The tables of the log database, as data: one descriptor per table with its
// columns in order. The database creation, the upgrade of older files and the
// tests all read this one list.
#include <QString>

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
    // Columns the program looks rows up by (each gets an index of its own).
    std::vector<QString> indexedColumns;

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
// CREATE INDEX IF NOT EXISTS statements of the table's indexed columns.
std::vector<QString> IndexStatements(const TableDescriptor& table);

} // namespace DatabaseSchema
