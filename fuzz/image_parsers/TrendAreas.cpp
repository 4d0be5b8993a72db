#include "ImageParsers.h"

#include "common/ImageBuffer.h"
#include "records/trend/clsAlarms.h"
#include "records/trend/clsIntervals.h"
#include "records/trend/clsSnapShots.h"

namespace ImageParsers {

namespace {

template <class Collection>
void scan(const ImageBuffer& image)
{
    Collection logs;
    logs.ReadBinaryLog(image);
    // Read every record back through its index accessors as a window would.
    for (auto* record : logs) {
        for (int i = -1; i <= 18; ++i)
            (void)record->GasBaseInfo(i);
        for (int g = -1; g <= 6; ++g) {
            for (int i = 0; i <= 16; ++i)
                (void)record->GasListInfo(g, i);
        }
    }
}

} // namespace

void parseTrendAreas(const ImageBuffer& image)
{
    scan<clsIntervals>(image);
    scan<clsAlarms>(image);
    scan<clsSnapShots>(image);
}

void parseTrendTextLines(const QByteArray& text)
{
    clsIntervals intervals;
    clsAlarms alarms;
    // The lines as split('\n') gives them, each made a text once.
    QByteArrayView rest(text);
    while (true) {
        const qsizetype end = rest.indexOf('\n');
        const QString s = QString::fromLatin1(end < 0 ? rest : rest.first(end));
        intervals.SetDatas(s, true);
        alarms.SetDatas(s, true);
        if (end < 0)
            break;
        rest = rest.sliced(end + 1);
    }
}

} // namespace ImageParsers
