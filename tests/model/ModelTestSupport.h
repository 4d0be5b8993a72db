#pragma once
// Helpers shared by the instrument model tests.
#include "model/clsInstrument.h"
#include "support/LogCapture.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <vector>

// Every readable flag entry of a model, in table order, for "nothing else
// changed" checks.
std::vector<bool> flagSnapshot(const clsInstrument& model);

inline QString dashes(int n)
{
    return QString(n, QLatin1Char('-'));
}
