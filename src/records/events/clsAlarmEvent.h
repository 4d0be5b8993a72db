#pragma once
// The alarm events of one block of the alarm-event area (LogKind 5).
#include "records/events/GasEventRecord.h"

class clsAlarmEvent : public GasEventRecord {
public:
    static const Kind AlarmEventKind;
    clsAlarmEvent();

    // Text-line members of the alarm-event line codes CD, C0-C4, CC and CB.
    bool SetDataBD(const QString& line, bool test) { return SetDataDateLine(line, test); }
    bool SetDataB0(const QString& line, bool test) { return SetDataEventLine(line, test); }
    bool SetDataBC(const QString& line, bool test) { return SetDataGasLine(line, test); }
    bool SetDataBB(const QString& line, bool test) { return SetDataSerialLine(line, test); }
};
