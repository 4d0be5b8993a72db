/*
 * Keeps each instrument at most once: mayRun appends only when holds finds no equal identity
 * already listed.
 */
#include "download/ClearsInDoubt.h"

void ClearsInDoubt::mayRun(const InstrumentIdentity& instrument)
{
    if (!holds(instrument))
        instruments_.append(instrument);
}

void ClearsInDoubt::over(const InstrumentIdentity& instrument)
{
    instruments_.removeAll(instrument);
}

bool ClearsInDoubt::holds(const InstrumentIdentity& instrument) const
{
    return instruments_.contains(instrument);
}
