/*
 * Flattens a model's change flags into one vector in table order, so two models compare with one
 * ==.
 */
#include "ModelTestSupport.h"

std::vector<bool> flagSnapshot(const clsInstrument& model)
{
    std::vector<bool> flags;
    for (const InstrumentMembers::FlagInfo& info : InstrumentMembers::allFlags())
        for (int n = 0; n <= InstrumentMembers::lastIndex(info.index); ++n)
            flags.push_back(model.changeFlag(info.id, n));
    return flags;
}
