/*
 * Sets up the alarm-event collection with its image area, caption and line settings.
 */
#include "records/events/clsAlarmEvents.h"

clsAlarmEvents::clsAlarmEvents()
    : GasEventCollection(modBinaryDump::AlarmEventArea, QStringLiteral("Alarm Events"),
                         {QLatin1Char('C'), QLatin1Char('4'), 25})
{
}
