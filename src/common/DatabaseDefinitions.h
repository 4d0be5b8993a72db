#pragma once
// Whether the tables and indexes of a log database are defined as this
// program defines them. A table of the program's name can hold a clause that
// makes the engine drop or replace rows while the insert reports success
// (UNIQUE ON CONFLICT IGNORE, PRIMARY KEY ON CONFLICT REPLACE), change what a
// value is stored as (another type), or refuse rows the program must store:
// the names alone say nothing of that.
#include "common/DatabaseCatalogue.h"

#include <QString>
#include <QStringList>

#include <optional>

class LogDatabase;

namespace DatabaseDefinitions {

// What differs from the program's own definitions, one text each; empty
// when nothing does. Compared, for each of the program's tables in the file:
// the declaration of every column it has (type, constraints, conflict
// clauses, default, collation), columns and table constraints the program
// does not make, and the table's options, without regard to spacing,
// comments, the case of names and keywords, or the quoting of names; the
// order of the columns is free. Missing tables and columns are not told here. The program's own indexes must be
// as it makes them. Any other index on its tables is accepted, as files of
// earlier versions and the operator's tools hold them, unless it is UNIQUE:
// such an index refuses rows the program must store (every later download
// of them fails) unless SeqNo, unique already, is one of its columns.
// Tables the program does not make are not looked at here.
// nullopt, with the reason, when the catalogue could not be read.
std::optional<QStringList> Differences(LogDatabase& db, QString* error);
// The same, from the catalogue the caller read (DatabaseCatalogue).
std::optional<QStringList> Differences(LogDatabase& db, const DatabaseCatalogue::Entries& catalogue, QString* error);

// The statement as a list of tokens: comments and spacing left out, names
// and keywords as written but unquoted (a quoted name that is no plain
// identifier keeps double quotes), texts in single quotes as they stand.
QStringList Tokens(const QString& sql);

} // namespace DatabaseDefinitions
