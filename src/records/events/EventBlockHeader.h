#pragma once
// The block header as the event and history records read it: everything the
// shared decoder gives except the kind flag (Sampling), which these records
// never take from their header.
#include "logbook/LogRecordFields.h"

#include <QByteArray>

bool applyBlockHeader(const QByteArray& block, int& st, LogHeaderFields& header, LogGasSlots& gases);
