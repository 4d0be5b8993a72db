#pragma once
// The trouble-event area 0x60000-0x6FFFF of the memory image: one
// clsTroubleEvent per used block.
#include "records/events/GasEventCollection.h"
#include "records/events/clsTroubleEvent.h"

class clsTroubleEvents : public GasEventCollection<clsTroubleEvent> {
public:
    static constexpr qint64 AreaStart = 0x60000;
    clsTroubleEvents();
};
