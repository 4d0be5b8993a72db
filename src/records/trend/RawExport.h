#pragma once
// The raw sample export of a loaded trend: a ".csv" file in the start folder
// named after the log (made safe), written anew on each load while the Log
// Browse option "Export Raw Data" is on.
#include <QString>
#include <QStringList>

namespace RawExport {

// The file for a log name: StartFolder/<safe name>.csv.
QString pathFor(const QString& names);
// The date of every line of the comma- and tab-separated exports of a log:
// "yyyy/MM/dd HH:mm:ss".
QString exportDateText(double oleDate);
// A sample or event date of the raw export: the regional general date
// (modMain::GeneralDateText).
QString sampleDateText(double oleDate);
// Writes the lines, each ended by CR LF, replacing an existing file; false
// (and a warning in the log) when it cannot.
bool write(const QString& names, const QStringList& lines);

} // namespace RawExport
