#pragma once
// The texts of one grid row, for comparing a filled grid with a golden row.
#include "app/FlexGridModel.h"

#include <QStringList>

inline QStringList row(const FlexGridModel& grid, int r)
{
    QStringList texts;
    for (int c = 0; c < grid.Cols(); ++c)
        texts << grid.TextMatrix(r, c);
    return texts;
}
