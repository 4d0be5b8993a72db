#pragma once
// The text form of the log shown on the Log Browse page: comma- or
// tab-separated lines, one layout per kind (title, properties, for the
// trends a statistics block, a column heading and one row per sample, event
// or entry). Lines end with CR LF; the text is UTF-8 without a byte-order
// mark. A field is quoted (inner quotes doubled) only when it holds the
// separator, a quote or a line break, so every ordinary line is exactly the
// layout.
#include "browse/BrowseTables.h"

#include "logbook/LogKind.h"
#include <QChar>

#include <QString>

#include <functional>

class LogDatabase;
class QIODevice;

namespace BrowseExport {

struct Options {
    QChar separator = QLatin1Char(',');
    // The entry chosen in the save dialog; above 3 the unit gets a field of
    // its own (interval and alarm trends).
    int filterIndex = 1;
    // Unit-change events get rows of their own (interval trend).
    bool debugRows = false;
    // Called every few hundred rows of a long trend so the window stays
    // responsive.
    std::function<void()> pump;
};

// The field as written: quoted only when it must be.
QString field(const QString& text, QChar separator);

// Writes the whole file content of the log (kind, records, and for kinds 5
// to 8 the database) to `out`. False, with the reason, when the log cannot
// be read (a missing head row of an event log, a failing statement) or a
// write fails; what was written so far is then not a complete file. A write
// that failed also gives the system's error number (ENOSPC for a device
// that took only part of the text), so the operator reads why in their
// language; 0 when the log could not be read.
bool Write(QIODevice& out, LogKind kind, const BrowseTables::Records& records, qint64 seqNo, LogDatabase* database,
           const Options& options, QString* error = nullptr, int* systemError = nullptr);

} // namespace BrowseExport
