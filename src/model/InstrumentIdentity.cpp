/*
 * Copies the five identifying values out of a clsInstrument through its getters and back through
 * its setters, field for field in both directions.
 */
#include "model/InstrumentIdentity.h"

#include "model/clsInstrument.h"

InstrumentIdentity InstrumentIdentity::of(const clsInstrument& model)
{
    // Filled by position, so the order must follow the struct's fields; three neighbouring texts
    // swapped would still compile.
    return {model.RomNumber(), model.UserID(), model.StationID(), model.SerialNo(), model.DummySerial()};
}

void InstrumentIdentity::applyTo(clsInstrument& model) const
{
    model.setRomNumber(romNumber);
    model.setUserID(userId);
    model.setStationID(stationId);
    model.setSerialNo(serialNo);
    model.setDummySerial(manufactureNo);
}
