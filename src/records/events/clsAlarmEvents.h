#pragma once
// The alarm-event area 0x50000-0x5FFFF of the memory image: one clsAlarmEvent
// per used block.
#include "records/events/GasEventCollection.h"
#include "records/events/clsAlarmEvent.h"

class clsAlarmEvents : public GasEventCollection<clsAlarmEvent> {
public:
    static constexpr qint64 AreaStart = 0x50000;
    clsAlarmEvents();
};
