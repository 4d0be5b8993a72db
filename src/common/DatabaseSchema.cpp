/*
 * Holds the layout of each table as data and makes SQL text from it. buildTables() lists the
 * tables through table(), which repeats the per-gas columns for each gas, and then adds the
 * look-up indexes in a second pass over the finished list. Tables() builds the list once and keeps
 * it, and Find() searches it. ColumnDefinition() words a single column, CreateStatement() joins
 * those words into a table, and IndexStatements() words the indexes; all three only return text
 * and run nothing.
 */
#include "common/DatabaseSchema.h"

#include <QStringList>

#include <initializer_list>

namespace {

using T = ColumnType;

// A column as the layouts below write it. The length matters for Varchar alone and stays 0 for the
// other types.
struct Raw {
    const char* name;
    ColumnType type;
    int length = 0;
};

// With gas 0 the name is taken as it stands, which is how the leading and trailing columns are
// made. With gas 3, "Gas#Name" becomes "Gas3Name".
ColumnDescriptor make(const Raw& raw, int gas = 0)
{
    QString name = QString::fromLatin1(raw.name);
    if (gas > 0)
        name.replace(QLatin1Char('#'), QString::number(gas));
    return {name, raw.type, raw.length};
}

// Leading columns, then the per-gas group for gases 1..5 ('#' stands for the
// gas number), then trailing columns.
TableDescriptor table(const char* name, std::initializer_list<Raw> head, std::initializer_list<Raw> perGas = {},
                      std::initializer_list<Raw> tail = {})
{
    TableDescriptor descriptor;
    descriptor.name = QString::fromLatin1(name);
    for (const Raw& raw : head)
        descriptor.columns.push_back(make(raw));
    // The gas is the outer loop, so the columns of one gas stand together: Gas1Value, Gas1cnt,
    // Gas2Value, Gas2cnt and so on. Swapping the loops would change the column order of the
    // tables. An empty group adds nothing.
    for (int gas = 1; gas <= DatabaseSchema::GasCount; ++gas) {
        for (const Raw& raw : perGas)
            descriptor.columns.push_back(make(raw, gas));
    }
    for (const Raw& raw : tail)
        descriptor.columns.push_back(make(raw));
    return descriptor;
}

// ColumnDefinition() knows the primary key by this name and not by its type, so a renamed key
// column would become a plain INTEGER.
const Raw Key{"SeqNo", T::Integer};
// The last step of buildTables() looks for this name and gives a table that has it an index,
// unless an earlier case already chose one.
const Raw RelNo{"RelNo", T::Integer};
const Raw UserID{"UserID", T::Varchar, 20};
const Raw StationID{"StationID", T::Varchar, 20};
const Raw SerialNo{"SerialNo", T::Varchar, 20};
const Raw WriteDates{"WriteDates", T::Date};
const Raw Dates{"Dates", T::Date};

std::vector<TableDescriptor> buildTables()
{
    std::vector<TableDescriptor> tables;
    // The head row that the RelNo of the detail tables refers to, so it has no RelNo of its own.
    // It is the widest table: 21 leading columns and 16 for each of 5 gases make 101.
    tables.push_back(table("Log_Head",
                           {Key,
                            {"Names", T::Varchar, 40},
                            UserID,
                            StationID,
                            SerialNo,
                            {"RomNum", T::Integer},
                            {"Types", T::Integer},
                            {"LogNo", T::Integer},
                            {"Dcount", T::Integer},
                            {"FolderID", T::Varchar, 10},
                            Dates,
                            {"Last", T::Date},
                            {"Interval", T::Integer},
                            {"Sampling", T::Integer},
                            {"LunchBreak", T::Integer},
                            {"LEL_lo", T::Integer},
                            {"LEL_hi", T::Integer},
                            {"ppm_lo", T::Integer},
                            {"ppm_hi", T::Integer},
                            {"vol_lo", T::Integer},
                            {"vol_hi", T::Integer}},
                           {{"Gas#Name", T::Varchar, 20},
                            {"Gas#Full", T::Float},
                            {"Gas#Desit", T::Float},
                            {"Gas#Enable", T::YesNo},
                            {"Gas#Point", T::Integer},
                            {"Gas#Unit", T::Varchar, 5},
                            {"Gas#Avr", T::Float},
                            {"Gas#Max", T::Float},
                            {"Gas#Min", T::Float},
                            {"Gas#Warning", T::Float},
                            {"Gas#Alarm", T::Float},
                            {"Gas#TWA", T::Float},
                            {"Gas#STEL", T::Float},
                            {"Gas#MaxDate", T::Date},
                            {"Gas#MinDate", T::Date},
                            {"Gas#Ratio", T::Float}}));
    // Four leading columns and two per gas make 14.
    tables.push_back(table("Interval_Data", {Key, RelNo, {"Datetimes", T::Date}, {"EvtTime", T::Date}},
                           {{"Gas#Value", T::Float}, {"Gas#cnt", T::Integer}}));
    tables.push_back(table("Interval_Event", {Key, RelNo, {"Datetimes", T::Date}, {"BaseDate", T::Date}},
                           {{"Gas#Event", T::Integer}}));
    tables.push_back(table("Alarm_Data", {Key, RelNo, {"Datetimes", T::Date}}, {{"Gas#Value", T::Float}}));
    tables.push_back(table("SnapShot", {Key, RelNo, UserID, StationID, SerialNo, WriteDates, Dates},
                           {{"Gas#Name", T::Varchar, 20},
                            {"Gas#Full", T::Float},
                            {"Gas#Desit", T::Float},
                            {"Gas#Point", T::Integer},
                            {"Gas#Unit", T::Varchar, 5},
                            {"Gas#Enable", T::YesNo},
                            {"Gas#val", T::Float},
                            {"Gas#sts", T::Integer}}));
    tables.push_back(table("Bump", {Key, RelNo, UserID, StationID, SerialNo, WriteDates, Dates},
                           {{"Gas#Name", T::Varchar, 20},
                            {"Gas#Desit", T::Float},
                            {"Gas#Point", T::Integer},
                            {"Gas#Unit", T::Varchar, 5},
                            {"Gas#Enable", T::YesNo},
                            {"Gas#Before", T::Float},
                            {"Gas#After", T::Float},
                            {"Gas#Judge", T::Integer}}));
    tables.push_back(table("cHistory", {Key, RelNo, UserID, StationID, SerialNo, WriteDates, Dates},
                           {{"Gas#Name", T::Varchar, 20},
                            {"Gas#Desit", T::Float},
                            {"Gas#Point", T::Integer},
                            {"Gas#Unit", T::Varchar, 5},
                            {"Gas#Enable", T::YesNo},
                            {"Gas#Before", T::Float},
                            {"Gas#After", T::Float}}));
    // This table and the next have no RelNo, so the index pass at the end adds no index to either.
    tables.push_back(table("cLatestHist", {Key, UserID, StationID, SerialNo, WriteDates, {"CalLimit", T::Integer}},
                           {{"Gas#Name", T::Varchar, 20},
                            {"Gas#Desit", T::Float},
                            {"Gas#Point", T::Integer},
                            {"Gas#Unit", T::Varchar, 5},
                            {"Gas#Enable", T::YesNo},
                            {"Gas#AutoCal", T::Float},
                            {"Gas#CalDate", T::Date},
                            {"Gas#Before", T::Float},
                            {"Gas#After", T::Float}}));
    tables.push_back(table("cLatestBumpHist", {Key, UserID, StationID, SerialNo, WriteDates, {"BumpLimit", T::Integer}},
                           {{"Gas#Name", T::Varchar, 20},
                            {"Gas#Desit", T::Float},
                            {"Gas#Point", T::Integer},
                            {"Gas#Unit", T::Varchar, 5},
                            {"Gas#Enable", T::YesNo},
                            {"Gas#Concentration", T::Float},
                            {"Gas#BumpDate", T::Date},
                            {"Gas#Result", T::Float}}));
    // back() is the table pushed just before, so this line must stay directly after its push_back;
    // a table put in between would take the flag instead.
    tables.back().addedLater = true;
    // One column list for both event tables keeps their layouts alike. The list has a name because
    // its elements live only as long as the list object itself, and both calls below read them.
    const std::initializer_list<Raw> eventColumns{
        Key, RelNo, {"GasNo", T::Integer}, {"GasName", T::Varchar, 20}, {"Alarm_Type", T::Integer}, Dates};
    tables.push_back(table("Alarm_Event", eventColumns));
    tables.push_back(table("Trouble_Event", eventColumns));
    tables.push_back(table("Power_Event", {Key, RelNo, {"LogCnt", T::Long}, Dates, {"Power_Type", T::YesNo}}));
    // A record of the instrument whose key a stored row or log has already
    // (a moment recorded twice): the store keeps the first in its own table,
    // and the values of each later one that differ from it here, under the
    // head of the log they belong to. What the instrument recorded is then
    // all on file before its memory is cleared.
    tables.push_back(table("Second_Record",
                           {Key,
                            RelNo,
                            {"Types", T::Integer},
                            Dates,
                            {"GasNo", T::Integer},
                            {"Alarm_Type", T::Integer},
                            WriteDates,
                            {"ValueNames", T::Varchar, 255},
                            {"RecordValues", T::Varchar, 255},
                            {"Samples", T::Varchar, 255}}));
    tables.back().addedLater = true;
    // Described like the others so that Find() and column() can answer for it, though the flag
    // below marks it as not made here.
    tables.push_back(
        table("SensorHistory",
              {Key, RelNo, {"SensorNo", T::Integer}, {"GasName", T::Varchar, 20}, {"FullScale", T::Float}, Dates}));
    tables.back().createdByProgram = false;
    // A download looks a log up by its date and identity before storing it,
    // and each event or history row by its log and its own key: without an
    // index on that whole key every new row walks all the rows stored for the
    // instrument. The views and the deletion fetch detail rows by their log,
    // which the leading RelNo of those keys serves as well.
    const QStringList eventKey{QStringLiteral("RelNo"), QStringLiteral("GasNo"), QStringLiteral("Dates"),
                               QStringLiteral("Alarm_Type")};
    const QStringList datedKey{QStringLiteral("RelNo"), QStringLiteral("Dates")};
    // Runs after the last push_back, over references, so the indexes are written into the list
    // itself and not into copies.
    for (TableDescriptor& t : tables) {
        // The order of the cases matters: the event and history tables have a RelNo too, and would
        // get only the short index if the general RelNo case came before the cases that name them.
        if (t.name == QLatin1String("Log_Head")) {
            t.indexedColumns.push_back({QStringLiteral("Dates")});
            // The events, histories and power events of an instrument share
            // one head row per kind, found (and dated) by its identity.
            t.indexedColumns.push_back({QStringLiteral("SerialNo"), QStringLiteral("Types")});
        } else if (t.name == QLatin1String("Alarm_Event") || t.name == QLatin1String("Trouble_Event"))
            t.indexedColumns.push_back(eventKey);
        else if (t.name == QLatin1String("Power_Event") || t.name == QLatin1String("Bump")
                 || t.name == QLatin1String("cHistory"))
            t.indexedColumns.push_back(datedKey);
        else if (t.column(QStringLiteral("RelNo")))
            t.indexedColumns.push_back({QStringLiteral("RelNo")});
    }
    return tables;
}

} // namespace

// Compares without case, as SQL does with column names. The pointer leads into this descriptor's
// own vector and holds only while that vector is unchanged.
const ColumnDescriptor* TableDescriptor::column(const QString& wanted) const
{
    for (const ColumnDescriptor& c : columns) {
        if (c.name.compare(wanted, Qt::CaseInsensitive) == 0)
            return &c;
    }
    return nullptr;
}

namespace DatabaseSchema {

const std::vector<TableDescriptor>& Tables()
{
    // Built at the first call and then kept until the program ends. C++ guarantees that this
    // happens once, even when two threads call at the same time.
    static const std::vector<TableDescriptor> tables = buildTables();
    return tables;
}

// The result points into the list kept by Tables(), so a caller may hold on to it. An unknown name
// gives nullptr and must be checked for.
const TableDescriptor* Find(const QString& name)
{
    for (const TableDescriptor& t : Tables()) {
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}

QString ColumnDefinition(const ColumnDescriptor& column)
{
    // Tested before the type, since the key is an Integer column too and would otherwise lose its
    // constraint. In SQLite an INTEGER PRIMARY KEY stands for the row id, so a row inserted
    // without a value for it is given a number.
    if (column.name.compare(QLatin1String("SeqNo"), Qt::CaseInsensitive) == 0)
        return column.name + QStringLiteral(" INTEGER CONSTRAINT SeqNoKey PRIMARY KEY");
    switch (column.type) {
    // Integer and Long differ only in the descriptor; both are declared INTEGER.
    case ColumnType::Integer:
    case ColumnType::Long:
        return column.name + QStringLiteral(" INTEGER");
    case ColumnType::Float:
        return column.name + QStringLiteral(" REAL");
    // SQLite has no date or boolean type of its own. Columns declared DATETIME or BOOLEAN get
    // numeric affinity, and text that does not look like a number stays text.
    case ColumnType::Date:
        return column.name + QStringLiteral(" DATETIME");
    case ColumnType::YesNo:
        return column.name + QStringLiteral(" BOOLEAN");
    // NOCASE makes comparisons in SQLite ignore the case of ASCII letters, so "ab12" finds "AB12".
    // SQLite does not enforce the length: a longer text is stored whole.
    case ColumnType::Varchar:
        return column.name + QStringLiteral(" VARCHAR(%1) COLLATE NOCASE").arg(column.length);
    }
    // Reached only by a value outside the enum, since each type returns above.
    return column.name;
}

// The statement has no IF NOT EXISTS, so running it where the table already stands is an error.
// Names go in unquoted and must therefore be plain SQL identifiers. Both texts are filled in by
// one arg() call, which does not look for place markers inside what it has just inserted.
QString CreateStatement(const TableDescriptor& table)
{
    QStringList definitions;
    for (const ColumnDescriptor& c : table.columns)
        definitions << ColumnDefinition(c);
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(table.name, definitions.join(QStringLiteral(", ")));
}

std::vector<QString> IndexStatements(const TableDescriptor& table)
{
    // The name joins the table and the columns (Alarm_Event_RelNo), so that
    // IF NOT EXISTS finds an index that an older file already has.
    std::vector<QString> statements;
    // The key of Alarm_Event gives the name Alarm_Event_RelNo_GasNo_Dates_Alarm_Type. A changed
    // key thus gets a new name and a new index, while the index under the old name stays in
    // existing files.
    for (const QStringList& columns : table.indexedColumns) {
        statements.push_back(QStringLiteral("CREATE INDEX IF NOT EXISTS %1_%2 ON %1 (%3)")
                                 .arg(table.name, columns.join(QLatin1Char('_')), columns.join(QStringLiteral(", "))));
    }
    return statements;
}

} // namespace DatabaseSchema
