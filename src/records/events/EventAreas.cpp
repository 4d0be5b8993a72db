#include "records/events/EventAreas.h"

#include "records/events/clsAlarmEvents.h"
#include "records/events/clsHistorys.h"
#include "records/events/clsPowerEvents.h"
#include "records/events/clsTroubleEvents.h"

namespace {

// A field as read back: a text's length, else the kind of value. Numbers
// and dates are not made into texts: that formatting was a fifth of the
// allocations of a fuzzed image and reads nothing more of the record.
qint64 fieldWeight(const QVariant& value)
{
    return value.typeId() == QMetaType::QString ? value.toString().size() : value.typeId();
}

// Reads every field back, so a fuzzer sees any access the parse left unsafe.
template <class Record>
qint64 touchGasEvents(const Record& r)
{
    qint64 sum = r.DataCount();
    for (int i = 0; i < r.DataCount() && i < Record::ReadableItems; ++i)
        sum += r.GasNo(i) + r.Events(i) + r.GasCaption(r.GasNo(i)).size();
    for (int k = 0; k < 18; ++k)
        sum += fieldWeight(r.GasBaseInfo(k));
    for (int g = 0; g < 5; ++g)
        for (int k = 0; k < 16; ++k)
            sum += fieldWeight(r.GasListInfo(g, k));
    return sum;
}

struct Scanned {
    clsAlarmEvents alarm;
    clsTroubleEvents trouble;
    clsPowerEvents power;
    clsHistorys history;
};

EventAreasSummary summarise(Scanned& s, const ImageBuffer& image)
{
    EventAreasSummary out;
    out.alarmEvents = s.alarm.ReadBinaryLog(image);
    out.troubleEvents = s.trouble.ReadBinaryLog(image);
    out.powerEvents = s.power.ReadBinaryLog(image);
    out.histories = s.history.ReadBinaryLog(image);
    out.records = s.alarm.Count() + s.trouble.Count() + s.power.Count() + s.history.Count();
    return out;
}

} // namespace

EventAreasSummary scanEventAreas(const ImageBuffer& image)
{
    Scanned s;
    return summarise(s, image);
}

EventAreasSummary scanEventAreas(const QString& imagePath)
{
    const std::optional<ImageBuffer> image = ImageBuffer::load(imagePath);
    if (!image)
        return {};
    return scanEventAreas(*image);
}

void fuzzEventAreas(const QByteArray& imageBytes)
{
    const ImageBuffer image = ImageBuffer::fromBytes(imageBytes);
    Scanned s;
    summarise(s, image);
    volatile double sink = 0;
    for (clsAlarmEvent* r : s.alarm)
        sink = sink + touchGasEvents(*r);
    for (clsTroubleEvent* r : s.trouble)
        sink = sink + touchGasEvents(*r) + r->DateTimes(0);
    for (clsPowerEvent* r : s.power)
        sink = sink + r->LogCnt(0) + r->Dates(0) + (r->Flags(0) ? 1 : 0);
    for (clsHistory* r : s.history) {
        for (int row = 0; row < r->Dcount(); ++row)
            for (int g = 0; g < clsHistory::GasSlots; ++g)
                sink = sink + r->Before(g, row) + r->After(g, row) + r->Judge(g, row) + r->GasName(g, row).size();
        sink = sink + int(r->LogKind());
    }
}

void fuzzEventAreas(const QString& imagePath)
{
    const std::optional<ImageBuffer> image = ImageBuffer::load(imagePath);
    if (image)
        fuzzEventAreas(image->data());
}
