#include "records/events/clsTroubleEvent.h"

#include <algorithm>

const GasEventRecord::Kind clsTroubleEvent::TroubleEventKind{
    KindTroubleEvents, // Types
    "Trouble Events",  // Names
    false,             // head row carries no LogNo
    true,              // gas 15 is the body
    false,             // every event of a new log is written
    true,              // ClearDatas dates the items now and keeps GasNo
};

clsTroubleEvent::clsTroubleEvent() : GasEventRecord(TroubleEventKind) {}

double clsTroubleEvent::DateTimes(int index) const
{
    return readableItem(index) ? item(index).Dates : 0.0;
}

void clsTroubleEvent::setDataCount(int count)
{
    setCount(std::clamp(count, 0, ReadableItems));
}
