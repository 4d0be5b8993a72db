/*
 * Anchors the interface's virtual table in this one translation unit.
 */
#include "common/GasInfoSource.h"

GasInfoSource::~GasInfoSource() = default;
