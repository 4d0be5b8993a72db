#pragma once
// The default instrument model (the settings' GasInst) as a clsInstrument,
// made from the values the settings file keeps. The settings hold plain
// values only; the pages that show or compare with the default model build
// it here when they need it, so there is no second copy to keep in step.
#include "common/AppSettings.h"
#include "model/clsInstrument.h"

// A new model with the given values set through its setters (gas 1 in slot
// 0); every other member keeps the value of a new model.
clsInstrument DefaultInstrument(const DefaultModelValues& values);
