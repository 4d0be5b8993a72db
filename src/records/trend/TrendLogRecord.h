#pragma once
// What the trend records (alarm trend, interval and bar-hole trend, snapshot)
// hold beyond every log record: whether the log was found stored already.
#include "records/LogRecord.h"

class TrendLogRecord : public LogRecord {
public:
    bool Duplicate() const { return duplicate_; }
    void setDuplicate(bool duplicate) { duplicate_ = duplicate; }

protected:
    bool duplicate_ = false;
};
