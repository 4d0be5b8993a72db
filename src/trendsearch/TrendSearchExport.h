#pragma once
// The trend search window's export: the text of its alarm trend as comma- or
// tab-separated lines, the name proposed in the save dialog, and writing a
// file so that a failure leaves any former file as it was.
#include "platform/FileFailure.h"

#include <QString>

class QImage;
class clsAlarm;

namespace TrendSearchExport {

// Filter choices of the table export, counted from 1 as the save dialog
// reports them.
enum Filter : int { CommaCsv = 1, TabCsv = 2, CommaText = 3, SeparateUnitLel = 4, SeparateUnit = 5 };

// A tab for the tab filter, a comma for every other.
QString SeparatorFor(int filterIndex);
// Whether a sample's unit stands in a field of its own.
bool UnitInOwnField(int filterIndex);

// The whole text: the title, the record's properties, one line for gas 0
// and one line per sample, each line ended by CR LF. The separator comes
// from the caller; the filter decides where the unit of a sample goes.
QString MakeExportText(const clsAlarm& record, const QString& separator, int filterIndex);

// The name the save dialog proposes: "Sample.csv" (or ".bmp") in the start
// folder before the first export, later the last name written with its
// extension made "csv" (or "bmp").
QString ProposedName(const QString& exportPath, const QString& startFolder, bool bitmap);

// Writes the text and one more line end, or the image as a bitmap, through
// a save file: the target is replaced only once everything is written. False
// and *error set (for the program's log) when it could not be; *failure set
// too when the file was at fault, with the system's reason.
bool WriteText(const QString& path, const QString& text, QString* error = nullptr, FileFailure* failure = nullptr);
bool WriteBitmap(const QString& path, const QImage& image, QString* error = nullptr, FileFailure* failure = nullptr);

// What the operator reads when the export to `path` failed: the file and why
// in their language, or the file alone when the file was not at fault.
QString FailureMessage(const QString& path, const FileFailure& failure);

} // namespace TrendSearchExport
