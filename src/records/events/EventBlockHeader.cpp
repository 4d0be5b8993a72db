#include "records/events/EventBlockHeader.h"

#include "records/LogBlockHeader.h"

bool applyBlockHeader(const QByteArray& block, int& st, LogHeaderFields& header, LogGasSlots& gases)
{
    const qint16 sampling = header.Sampling;
    const bool ok = applyLogBlockHeader(block, st, header, gases);
    header.Sampling = sampling;
    return ok;
}
