// The frame every event and history collection shares: the keyed list and
// the scan results for blank, missing, short and damaged images.
#include "support/EventImageBuilder.h"
#include "support/TempFolder.h"

#include "model/clsInstrument.h"
#include "records/events/EventAreas.h"
#include "records/events/clsAlarmEvents.h"
#include "records/events/clsHistorys.h"
#include "records/events/clsPowerEvents.h"
#include "records/events/clsTroubleEvents.h"

#include <QFile>
#include <QRandomGenerator>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Describes one collection class through plain functions, so that a single test body can run
// against each of the four areas without naming its class.
struct AreaCase {
    const char* name;
    qint64 areaStart;
    std::function<std::unique_ptr<BinaryLogReader>()> make;
    std::function<int(const BinaryLogReader&)> count;
    // Writes one used block at block k of the area.
    std::function<void(EventImageBuilder&, int)> used;
};

// The cast in count is unchecked, so a reader may only be passed to the count of the case that
// made it.
template <class C>
AreaCase areaCase(const char* name, qint64 start, std::function<void(EventImageBuilder&, int)> used)
{
    return {name, start, [] { return std::make_unique<C>(); },
            [](const BinaryLogReader& r) { return static_cast<const C&>(r).Count(); }, std::move(used)};
}

// The lambdas copy header instead of referring to it, because they are called after this function
// has returned.
std::vector<AreaCase> areaCases()
{
    const HeaderSpec header;
    return {
        areaCase<clsAlarmEvents>(
            "alarm events", 0x50000,
            [header](EventImageBuilder& b, int k) { b.alarmEventBlock(k, header, EventBytes::event(0, 2)); }),
        areaCase<clsTroubleEvents>(
            "trouble events", 0x60000,
            [header](EventImageBuilder& b, int k) { b.troubleEventBlock(k, header, EventBytes::event(15, 16)); }),
        areaCase<clsHistorys>(
            "histories", 0x70000,
            [header](EventImageBuilder& b, int k) { b.historyBlock(k, header, EventBytes::calibration(0, 10, 20)); }),
        areaCase<clsPowerEvents>(
            "power events", 0x00000,
            [](EventImageBuilder& b, int k) { b.powerEvent(k, 7, ImageBytes::date(2016, 1, 2, 3, 4, 5), 1); }),
    };
}

TEST(CollectionScanTest, BlankImageGivesAnEmptyCollection)
{
    for (const AreaCase& c : areaCases()) {
        auto reader = c.make();
        EXPECT_EQ(reader->ReadBinaryLog(EventImageBuilder().image()), ScanResult::Empty) << c.name;
        EXPECT_EQ(c.count(*reader), 0) << c.name;
    }
}

TEST(CollectionScanTest, MissingImageFailsAndIsNotCreated)
{
    TempFolder folder;
    // Nothing is written to this path, so the scan has to report the missing file and must not
    // leave an empty one behind.
    const QString path = folder.file(QStringLiteral("MV4820.DAT"));
    for (const AreaCase& c : areaCases()) {
        auto reader = c.make();
        EXPECT_EQ(reader->ReadBinaryLog(path), ScanResult::Failed) << c.name;
        EXPECT_EQ(c.count(*reader), 0) << c.name;
        EXPECT_FALSE(reader->ScanProblems().isEmpty()) << c.name;
    }
    EXPECT_FALSE(QFile::exists(path));
}

TEST(CollectionScanTest, ShortImageFailsAndKeepsOnlyTheBlocksItHolds)
{
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("MV4820.DAT"));
    for (const AreaCase& c : areaCases()) {
        EventImageBuilder b;
        c.used(b, 0);
        // Blocks are 256 bytes, so the first cut, at 2 * 256 + 100, leaves 100 bytes of block 2.
        // The second cut ends exactly behind block 0. One record is left each time.
        c.used(b, 2);
        // The image ends inside block 2; past its end nothing is invented.
        ASSERT_TRUE(b.write(path, c.areaStart + 2 * 256 + 100));
        auto reader = c.make();
        EXPECT_EQ(reader->ReadBinaryLog(path), ScanResult::Failed) << c.name;
        EXPECT_EQ(c.count(*reader), 1) << c.name;

        // Zero bytes past the end must not become power events either.
        ASSERT_TRUE(b.write(path, c.areaStart + 256));
        auto again = c.make();
        EXPECT_EQ(again->ReadBinaryLog(path), ScanResult::Failed) << c.name;
        EXPECT_EQ(c.count(*again), 1) << c.name;
    }
}

TEST(CollectionScanTest, UsedBlocksAreFiledByOffsetInAreaOrder)
{
    for (const AreaCase& c : areaCases()) {
        EventImageBuilder b;
        // The blocks are written out of order, with 255 as the last one of a 64 KB area, where a
        // loop bound one too low would lose a record.
        c.used(b, 4);
        c.used(b, 0);
        c.used(b, 1);
        c.used(b, 255);
        auto reader = c.make();
        EXPECT_EQ(reader->ReadBinaryLog(b.image()), ScanResult::Parsed) << c.name;
        EXPECT_EQ(c.count(*reader), 4) << c.name;
    }
    EventImageBuilder b;
    // The two blocks have the same content and still become two records, because the offset is the
    // key: 0x50000 is 327680, and 16 blocks of 256 bytes further is 331776.
    b.alarmEventBlock(0, HeaderSpec{}, EventBytes::event(0, 1));
    b.alarmEventBlock(16, HeaderSpec{}, EventBytes::event(0, 1));
    clsAlarmEvents events;
    events.ReadBinaryLog(b.image());
    ASSERT_EQ(events.Count(), 2);
    EXPECT_EQ(events.Item(1)->Key(), QStringLiteral("327680 L"));
    EXPECT_EQ(events.Item(2)->Key(), QStringLiteral("331776 L"));
    EXPECT_EQ(events.Item(QStringLiteral("331776 L")), events.Item(2));
}

TEST(CollectionScanTest, PowerBlockIsUsedUnlessBothFirstBytesAreErased)
{
    struct Case {
        quint8 b0, b1;
        bool used;
    };
    // Power blocks carry no marker, so anything but two erased bytes counts as a record, zeros
    // included. That is why bytes past the end of a short image must not be taken for zeros.
    const Case cases[] = {{0xFF, 0xFF, false}, {0xFF, 0x00, true}, {0x00, 0xFF, true}, {0x00, 0x00, true}};
    for (const Case& c : cases) {
        EventImageBuilder b;
        b.put(0x8000, QByteArray() + char(c.b0) + char(c.b1));
        clsPowerEvents power;
        power.ReadBinaryLog(b.image());
        EXPECT_EQ(power.Count(), c.used ? 1 : 0) << int(c.b0) << " " << int(c.b1);
    }
}

TEST(CollectionScanTest, KeyedListMembers)
{
    clsInstrument model;
    clsAlarmEvents events;
    events.setInstruments(&model);
    clsAlarmEvent* a = events.Add(QStringLiteral("1 L"), 0);
    clsAlarmEvent* b = events.Add(QStringLiteral("2 L"), 5);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->Instrument(), &model);
    EXPECT_EQ(b->SeqNo(), 5);
    EXPECT_EQ(events.Add(QStringLiteral("1 L"), 0), nullptr);
    // Positions run from 1 to Count; the values just outside give null, as does an unknown key.
    EXPECT_EQ(events.Item(0), nullptr);
    EXPECT_EQ(events.Item(events.Count() + 1), nullptr);
    EXPECT_EQ(events.Item(QStringLiteral("3 L")), nullptr);

    events.setSelectedItem(b);
    EXPECT_EQ(events.SelectedItem(), b);
    // Removing the selected record also clears the selection, which would otherwise point at a
    // record no longer in the list. Removing position 7, which is out of range, does nothing.
    events.Remove(QStringLiteral("2 L"));
    EXPECT_EQ(events.SelectedItem(), nullptr);
    events.Remove(7);
    EXPECT_EQ(events.Count(), 1);
    int walked = 0;
    for (clsAlarmEvent* r : events) {
        EXPECT_EQ(r, a);
        ++walked;
    }
    EXPECT_EQ(walked, 1);
    events.Clear();
    EXPECT_EQ(events.Count(), 0);
    EXPECT_TRUE(events.knownInstruments().slot(0).isEmpty());
}

TEST(CollectionScanTest, RandomBlocksNeverReadOutsideTheImage)
{
    // Marked blocks full of random bytes: headers and entries that run
    // anywhere. The scans may fail blocks but must stay inside the image.
    QRandomGenerator random(4820);
    for (int round = 0; round < 20; ++round) {
        EventImageBuilder b;
        for (qint64 area : {0x00000, 0x50000, 0x60000, 0x70000}) {
            for (int k = 0; k < 8; ++k) {
                QByteArray block(256, Qt::Uninitialized);
                for (char& c : block)
                    c = char(random.bounded(256));
                // The marker makes the scan accept the block and go on into the random bytes;
                // without it the block would normally be skipped. Power blocks need no marker.
                if (area != 0x00000) {
                    block[0] = char(0xEE);
                    block[1] = char(0xEE);
                }
                b.block(area, k * 31, block);
            }
        }
        fuzzEventAreas(b.bytes());
        const EventAreasSummary summary = scanEventAreas(b.image());
        // Three marked areas with 8 blocks each guarantee 24 records, as damaged blocks stay
        // listed. Random power blocks come on top, but one may happen to begin with two erased
        // bytes, so they aren't relied on.
        EXPECT_GE(summary.records, 24) << round;
    }
    fuzzEventAreas(QByteArray(100, char(0xEE)));
}

} // namespace

TEST(CollectionScanTest, StripControlCharsKeepsTheSpanFrom32ToTheHighest)
{
    // Both ends are inclusive: 31 goes and the blank, 32, stays; with 126 as highest, 126 stays
    // and 127 goes. Passing 127 moves the upper edge by one, and a highest below 32 leaves
    // nothing.
    const struct {
        QString text;
        int highest;
        QString kept;
    } cases[] = {
        {QStringLiteral("plain text"), 126, QStringLiteral("plain text")},
        {QString(QChar(31)) + QStringLiteral(" a") + QChar(0) + QChar(126) + QChar(127), 126,
         QStringLiteral(" a") + QChar(126)},
        {QStringLiteral("a") + QChar(127) + QChar(128) + QChar(0xFFFF), 127, QStringLiteral("a") + QChar(127)},
        {QStringLiteral("\r\n\t"), 127, QString()},
        {QStringLiteral("abc"), 20, QString()}, // nothing lies at or above 32 and at or below 20
    };
    for (const auto& c : cases)
        EXPECT_EQ(StripControlChars(c.text, c.highest), c.kept) << c.text.toStdString() << " " << c.highest;
}
