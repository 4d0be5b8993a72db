#pragma once
// The factory records of an instrument: the converter values list shown in
// the log box, and the settings record file (one CSV line per recorded
// instrument, a titles line when the file is created).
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

// Number of columns of the settings record file.
constexpr int SettingsRecordColumns = 39;

// The column titles in the user's language, unquoted.
QStringList SettingsTitleFields();
// The settings of the model as the record's fields, unquoted. `now` is the
// PC's time (an OLE date); the instrument's time is derived from it. A coded
// setting outside its list gives an empty field, so there are always
// SettingsRecordColumns fields.
QStringList SettingsRecordFields(const clsInstrument& model, double now);
// Fields joined by commas, each through CsvField; no line end.
QString CsvLine(const QStringList& fields);

// Appends one record line to the file at `path`, writing the titles line
// first when the file does not exist yet. Lines end in CR LF. False (with a
// warning in the program's log) when the file cannot be created or written;
// what was written before stays.
bool AppendSettingsRecord(const QString& path, const clsInstrument& model, double now);

} // namespace FactoryRecords
