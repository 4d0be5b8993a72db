#pragma once
// The alarm-event area (AlarmEventArea) of the memory image: one clsAlarmEvent
// per used block.
#include "records/events/GasEventCollection.h"
#include "records/events/clsAlarmEvent.h"

class clsAlarmEvents : public GasEventCollection<clsAlarmEvent> {
public:
    clsAlarmEvents();
};
