#pragma once
// The trouble events of one block of the trouble-event area (LogKind 6). Gas
// number 15 is the instrument body.
#include "records/events/GasEventRecord.h"

class clsTroubleEvent : public GasEventRecord {
public:
    static const Kind TroubleEventKind;
    clsTroubleEvent();

    // Text-line members of the trouble-event line codes DD, D0-D5, DC and DB.
    bool SetDataDD(const QString& line, bool test) { return SetDataDateLine(line, test); }
    bool SetDataD0(const QString& line, bool test) { return SetDataEventLine(line, test); }
    bool SetDataDC(const QString& line, bool test) { return SetDataGasLine(line, test); }
    bool SetDataDB(const QString& line, bool test) { return SetDataSerialLine(line, test); }

    // The item date; an index outside 0..1023 reads the date value 0.
    double DateTimes(int item) const;
    void setDateTimes(int item, double date) { setDates(item, date); }
    // Sets the item count, at most 1024.
    void setDataCount(int count);
};
