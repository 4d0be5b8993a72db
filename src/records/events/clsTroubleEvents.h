#pragma once
// The trouble-event area (TroubleEventArea) of the memory image: one
// clsTroubleEvent per used block.
#include "records/events/GasEventCollection.h"
#include "records/events/clsTroubleEvent.h"

class clsTroubleEvents : public GasEventCollection<clsTroubleEvent> {
public:
    clsTroubleEvents();
};
