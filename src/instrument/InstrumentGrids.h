#pragma once
// Small steps the instrument pages share when they rebuild a grid model.
#include <QString>
#include <QStringList>

class FlexGridModel;
class clsInstrument;

namespace InstrumentGrids {

// "-----": a value that is not there.
inline const QString Dashes = QStringLiteral("-----");

// Empties the grid completely (texts, colours, alignments, check boxes,
// merged rows, hidden columns) and gives it the size.
void Reset(FlexGridModel& grid, int rows, int cols);
// Writes texts into a row from a column; with pad, the last text fills the
// rest of the row (a title that merges across it).
void WriteRow(FlexGridModel& grid, int row, int startColumn, const QStringList& texts, bool pad = false);
// Caption of gas 0 of a model: name(full scale unit).
QString Gas0Caption(const clsInstrument& model);
// A reading or limit of gas 0 with its decimals; special values as words.
QString Gas0Value(const clsInstrument& model, float value);
// Merge row 0 only.
void MergeTitleRowOnly(FlexGridModel& grid);

} // namespace InstrumentGrids
