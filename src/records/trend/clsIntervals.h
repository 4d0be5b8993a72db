#pragma once
// The interval and bar-hole trends of the memory image: the walk of the
// interval ring (IntervalArea of the memory map), one clsInterval per log header.
//
// A log runs from its header through data sections, which may cross page
// ends, to its trailer. A log whose header or trailer cannot be read is kept
// in error (never stored) and the walk goes on; so is the log whose data such
// a header follows, as where that log's data ends is then unknown. Items of a
// data section that cannot be read are passed over.
#include "records/LogCollection.h"
#include "records/trend/clsInterval.h"

#include <QString>

class clsIntervals : public LogCollection<clsInterval> {
public:
    // The text-line entry (no caller feeds it): one line, or with `test` only
    // checked, a rejected line added to FailLine.
    bool SetDatas(const QString& line, bool test);

protected:
    ScanResult scanImage(const ImageBuffer& image) override;

private:
    QString lastLogNo_;
    QString lastType_;
};
