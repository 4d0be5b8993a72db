/*
 * Passes the records' lines unchanged to the serial log's bare-line writer.
 */
#include "records/RecordSerialLog.h"

#include "link/SerialLog.h"

namespace RecordSerialLog {

void append(const QString& text)
{
    SerialLog::writeBareLine(text);
}

} // namespace RecordSerialLog
