#pragma once
// The name a stored log goes by where the operator reads it (the Data page's
// list, the questions and lines that name a log). An event or history log
// is stored under one fixed English name for every instrument ("Alarm
// Events"); that name is a word of the program, not of the instrument, so
// it reads in the operator's language. Every other name (a trend's "iv...",
// one written by another program) shows as it is stored.
#include "logbook/LogKind.h"

#include <QString>

namespace LogNames {

// `stored` is the Names value of the log's head row.
QString Listed(LogKind kind, const QString& stored);

} // namespace LogNames
