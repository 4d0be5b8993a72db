#pragma once
// The name a stored log goes by where the operator reads it: the Data page's
// list, the question before a deletion and the lines of the download that
// name a log (the one that stops the data removal) give the same, so that
// the log a line names is found in the list as it reads there. That is the
// log's Names value as stored, without the blanks around it; an event or
// history log is stored under one English name for every instrument
// ("Alarm Events"), and is listed so in every language. A line that names
// the log also says its kind in the operator's language beside it.
#include "logbook/LogKind.h"

#include <QString>

namespace LogNames {

// `stored` is the Names value of the log's head row. The kind does not
// change the name: no kind is listed under another.
QString Listed(LogKind kind, const QString& stored);

} // namespace LogNames
