/*
 * Rebuilds and fills the grid models of the instrument pages. A page empties and sizes its grid
 * with Reset and then writes rows into it; the gas 0 texts come from the model it passes in, and
 * nothing is kept here between calls.
 */
#include "instrument/InstrumentGrids.h"

#include "app/FlexGridModel.h"
#include "common/GasCommon.h"
#include "model/clsInstrument.h"

namespace InstrumentGrids {

void Reset(FlexGridModel& grid, int rows, int cols)
{
    // Shrinking to nothing drops every cell format and row flag; the grid
    // then grows back clean.
    grid.setRows(0);
    grid.setCols(0);
    grid.setMergeCells(FlexGridModel::MergeNever);
    grid.setCols(cols);
    grid.setRows(rows);
    grid.setRow(0);
    grid.setCol(0);
}

void WriteRow(FlexGridModel& grid, int row, int startColumn, const QStringList& texts, bool pad)
{
    int column = startColumn;
    for (const QString& text : texts) {
        // Texts beyond the last column are dropped without notice.
        if (column >= grid.Cols())
            return;
        grid.setTextMatrix(row, column++, text);
    }
    // With two texts written from column 0 into five columns, columns 2 to 4 repeat the second
    // one: equal neighbours are what lets the title merge.
    if (pad && !texts.isEmpty()) {
        for (; column < grid.Cols(); ++column)
            grid.setTextMatrix(row, column, texts.last());
    }
}

QString Gas0Caption(const clsInstrument& model)
{
    return modGasCommon::GasCaptionOf(model.GasName(0), model.GasUnit(0), model.GasFullScale(0), model.GasPoint(0));
}

QString Gas0Value(const clsInstrument& model, float value)
{
    return modGasCommon::ValueText(value, model.GasPoint(0));
}

void MergeTitleRowOnly(FlexGridModel& grid)
{
    for (int row = 0; row < grid.Rows(); ++row)
        grid.setMergeRow(row, row == 0);
}

} // namespace InstrumentGrids
