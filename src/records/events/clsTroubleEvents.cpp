/*
 * Sets up the shared event collection for the trouble-event area and its name.
 */
#include "records/events/clsTroubleEvents.h"

clsTroubleEvents::clsTroubleEvents()
    : GasEventCollection(modBinaryDump::TroubleEventArea, QStringLiteral("Trouble Events"),
                         {QLatin1Char('D'), QLatin1Char('5'), 24})
{
}
