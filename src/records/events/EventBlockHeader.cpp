#include "records/events/EventBlockHeader.h"

#include "records/LogBlockHeader.h"

bool applyBlockHeader(const QByteArray& block, int& st, LogHeaderFields& header, LogGasSlots& gases)
{
    const qint16 sampling = header.Sampling;
    const bool ok = applyLogBlockHeader(block, st, header, gases);
    header.Sampling = sampling;
    // These heads keep the range words as plain numbers: the shared decoder's
    // -121 can only have come from the word DD DD.
    for (qint32& range : header.Ranges) {
        if (range == -121)
            range = 0xDDDD;
    }
    return ok;
}
