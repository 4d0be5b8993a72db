#pragma once
// The factory records of an instrument: the converter values list shown in
// the log box, and the pieces of the settings record file (its safe name and
// its CSV fields).
#include <QString>
#include <QStringList>

class clsInstrument;

namespace FactoryRecords {

// The title line and one line per converter channel 0 to 7, in volts.
QStringList AdcLines(const clsInstrument& model);

// "MV4820_Setting" + suffix + ".csv" in the folder. The suffix keeps only
// letters, digits, "-", "_" and "." and never leaves the folder.
QString SettingsRecordPath(const QString& folder, const QString& suffix);

// A field as written: quoted only when it holds a comma, a quote or a line
// break, so ordinary lines stay as they always were.
QString CsvField(const QString& text);

} // namespace FactoryRecords
