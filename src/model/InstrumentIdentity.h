#pragma once
// What tells one instrument from another: the five values it gives first when
// asked (ROM number, user, station, serial number and manufacture number).
// The model keeps them as the instrument gave them when it was read, so that
// a later read can show whether the same instrument still answers, whatever
// the operator has edited on the pages since.
#include <QString>
#include <QtGlobal>

class clsInstrument;

struct InstrumentIdentity {
    qint32 romNumber = 0;
    QString userId;
    QString stationId;
    QString serialNo;
    QString manufactureNo;

    // As the model holds them (trimmed, an empty one as dashes).
    static InstrumentIdentity of(const clsInstrument& model);
    // Into the model through its setters.
    void applyTo(clsInstrument& model) const;

    bool operator==(const InstrumentIdentity&) const = default;
};
