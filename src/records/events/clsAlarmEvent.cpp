#include "records/events/clsAlarmEvent.h"

const GasEventRecord::Kind clsAlarmEvent::AlarmEventKind{
    KindAlarmEvents, // Types
    "Alarm Events",  // Names
    true,            // head row carries LogNo
    false,           // no instrument-body gas
    true,            // two equal entries of a block are one row
    false,           // ClearDatas zeroes GasNo and keeps the item dates
};

clsAlarmEvent::clsAlarmEvent() : GasEventRecord(AlarmEventKind) {}
