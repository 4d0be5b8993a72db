/*
 * Parses instrument images, mostly built in memory, through clsIntervals and checks what comes
 * out: the scan result, the records, and the database rows and trend files that Store() leaves.
 * The helpers gasSlot, header and trailer give a plain log, which a test alters before a ring
 * writer lays it into the image at a chosen address. From there walk reads the image into a fresh
 * collection. Since samples and sampleDate read a trend file back from disk, they need a record
 * whose Store() has already run.
 */
#include "TrendTestSupport.h"
#include "support/ImageBuilder.h"

#include "common/ImageBuffer.h"
#include "logbook/TrendFile.h"
#include "platform/OleDate.h"
#include "records/trend/clsIntervals.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Same moment as the default header date, so expected event and sample times can be written as
// seconds after it. The two have to change together.
const double Start = *OleDate::make(2015, 6, 23, 10, 20, 30);

// The gas code is family plus slot plus 2: slot 4 gives 0x06 in family 0x00 and 0x46 in family
// 0x40. The format decides how raw values scale: the tests expect raw 100 to read as 10.0 under
// 0x11 and raw 9 as 9.0 under 0x10.
GasBlockSpec gasSlot(int slot, const char* name, quint8 format = 0x11, quint8 family = 0x00)
{
    GasBlockSpec g;
    g.code = static_cast<quint8>(family + slot + 2);
    g.name = name;
    g.format = format;
    return g;
}

// Names slots 0, 1 and 4 and leaves a gap at 2 and 3, so a slot number cannot be mistaken for a
// position in the gas list. The day goes into the record name, which lets a test tell two logs
// apart.
HeaderSpec header(int day = 23, quint8 type = 0x00)
{
    HeaderSpec h;
    h.type = type;
    // Seconds between readings. The first reading is dated one interval after the start, so
    // reading n lies n * 60 seconds after it.
    h.interval = 60;
    const quint8 family = type == 0x40 ? 0x40 : 0x00;
    h.gases = {gasSlot(0, "CH4", 0x11, family), gasSlot(1, "O2", 0x10, family), gasSlot(4, "CO", 0x20, family)};
    h.date = ImageBytes::date(2015, 6, day, 10, 20, 30);
    return h;
}

// With slot 0 in format 0x11 the raw values 0x0064, 0x00C8 and 0x000A read as 10.0, 20.0 and 1.0.
// The end code follows the family of the first section: 0x26 after 0x20, 0x66 after 0x60.
TrailerSpec trailer(quint8 first = 0x20)
{
    TrailerSpec t;
    TrailerSection s;
    s.code = first;
    s.average = 0x0064;
    s.maximum = 0x00C8;
    s.minimum = 0x000A;
    t.sections = {s};
    t.endCode = first >= 0x60 ? 0x66 : 0x26;
    return t;
}

struct Walk {
    clsIntervals logs;
    // Starts as Failed, so a Walk that was never read cannot pass for a parsed one.
    ScanResult result = ScanResult::Failed;
};

// Tests take references to records out of the collection, so the returned Walk has to be kept for
// as long as they are used.
std::unique_ptr<Walk> walk(const ImageBuilder& image, const TrendDataRoot& root)
{
    auto w = std::make_unique<Walk>();
    w->logs.setInstruments(root.instrument());
    w->result = w->logs.ReadBinaryLog(image.image());
    return w;
}

// The stored samples of a record: value of a gas column (1-5) per record.
std::vector<float> samples(const clsInterval& r, int column)
{
    std::vector<float> out;
    auto file = TrendFileReader::open(
        TrendStore::trendFilePath(r.GasBaseInfo(BaseInfoIndex::FolderID).toString(), r.GasBaseInfo(0).toString()));
    // A record without a trend file gives an empty list, which a comparison with expected samples
    // then reports.
    if (!file)
        return out;
    TrendRecord rec;
    // Trend file records count from 1, while the values array counts from 0: column 1 is slot 0
    // and lies in values[0].
    for (qint64 n = 1; n <= file->count(); ++n) {
        file->read(n, rec);
        out.push_back(modTrendFile::ReadValue(rec.values[static_cast<size_t>(column - 1)]));
    }
    return out;
}

// Gives 0.0 when the file cannot be opened or has no record n, a value no expected date equals.
double sampleDate(const clsInterval& r, qint64 n)
{
    auto file = TrendFileReader::open(
        TrendStore::trendFilePath(r.GasBaseInfo(BaseInfoIndex::FolderID).toString(), r.GasBaseInfo(0).toString()));
    TrendRecord rec;
    return file && file->read(n, rec) ? rec.date : 0.0;
}

} // namespace

// A ring without logs is a result of its own, distinct from a failed read.
TEST(IntervalParse, BlankRingIsEmpty)
{
    TrendDataRoot root;
    ImageBuilder image;
    auto w = walk(image, root);
    EXPECT_EQ(w->result, ScanResult::Empty);
    EXPECT_EQ(w->logs.Count(), 0);
}

TEST(IntervalParse, MissingOrShortImageFails)
{
    TrendDataRoot root;
    clsIntervals logs;
    EXPECT_EQ(logs.ReadBinaryLog(root.file("MV4820.DAT")), ScanResult::Failed);
    // A failed read must not leave an empty file behind, as opening with a creating mode would.
    EXPECT_FALSE(QFile::exists(root.file("MV4820.DAT")));

    ImageBuilder image;
    image.ring().header(header()).data({IntervalItem::run(100, 0, 3)}).trailer(trailer());
    // The log itself lies whole below the cut at 0x48000, yet the image is refused because the
    // ring runs on to 0x4FFFF. No record may be kept from the part that is there.
    EXPECT_EQ(logs.ReadBinaryLog(ImageBuffer::fromBytes(image.truncated(0x48000))), ScanResult::Failed);
    EXPECT_EQ(logs.Count(), 0);
}

TEST(IntervalParse, OneLogSamplesEventsAndTrailer)
{
    TrendDataRoot root;
    ImageBuilder image;
    image.ring()
        .header(header())
        .nextPage()
        .data({IntervalItem::run(0x0064, 0, 3), IntervalItem::event(10, 1, 2), IntervalItem::run(0, 1, 2),
               IntervalItem::event(1000, 1, 0)})
        .trailer(trailer());
    auto w = walk(image, root);
    ASSERT_EQ(w->result, ScanResult::Parsed);
    ASSERT_EQ(w->logs.Count(), 1);
    clsInterval& r = *w->logs.Item(1);
    // The key is the decimal address of the log header: 0x40000 is 262144.
    EXPECT_EQ(r.Key(), "262144 L");
    EXPECT_EQ(r.GasBaseInfo(0).toString(), "iv23102030_SN00000001");
    EXPECT_EQ(r.GasBaseInfo(BaseInfoIndex::FolderID).toString(), "06/15");
    EXPECT_EQ(r.SampleCounter(0), 3);
    EXPECT_EQ(r.SampleCounter(1), 2);

    ASSERT_EQ(r.EventCount(), 2);
    EXPECT_EQ(r.EventDateTimes(0), OleDate::addSeconds(Start, 10)); // slot 1 had no sample yet
    EXPECT_EQ(r.GasEvent(1, 0).toFloat(), -104.0f);
    // An event stores seconds, of which the part within one interval counts, added to the readings
    // its slot has so far: two readings make 120 seconds, and 1000 % 60 adds 40, so the event lies
    // 160 seconds after the start.
    EXPECT_EQ(r.EventDateTimes(1), OleDate::addSeconds(Start, 2 * 60 + 1000 % 60));
    EXPECT_EQ(r.GasEvent(1, 1).toFloat(), -102.0f);

    EXPECT_FLOAT_EQ(r.GasListInfo(0, GasInfoIndex::Avr).toFloat(), 10.0f);
    EXPECT_FLOAT_EQ(r.GasListInfo(0, GasInfoIndex::Max).toFloat(), 20.0f);
    EXPECT_FLOAT_EQ(r.GasListInfo(0, GasInfoIndex::Min).toFloat(), 1.0f);
    EXPECT_EQ(r.Last(), *OleDate::make(2015, 6, 23, 12, 0, 0));

    EXPECT_EQ(r.Store(), TrendStore::Outcome::Stored);
    EXPECT_EQ(samples(r, 1), (std::vector<float>{10, 10, 10}));
    // Slot 1 has two readings against three of slot 0. The trend file has a row for each moment,
    // so the third row holds -101, no data, for slot 1.
    EXPECT_EQ(samples(r, 2), (std::vector<float>{0, 0, -101}));
    EXPECT_EQ(sampleDate(r, 1), OleDate::addSeconds(Start, 60));
    EXPECT_EQ(sampleDate(r, 3), OleDate::addSeconds(Start, 180));
}

// Run items carry value, slot and repeat count. Of the four here, one adds a reading: the others
// have a count of 0, slot 7, or slot 0, which has no name. Events of slots 3 and 9 are dropped in
// the same way, and none of this makes the scan fail.
TEST(IntervalParse, ItemRulesOfRunsAndEvents)
{
    TrendDataRoot root;
    ImageBuilder image;
    HeaderSpec h = header();
    h.gases = {gasSlot(1, "O2"), gasSlot(4, "CO")}; // slot 0 unnamed
    image.ring()
        .header(h)
        .data({IntervalItem::event(0, 15, 53), IntervalItem::run(5, 1, 1), IntervalItem::run(5, 1, 0),
               IntervalItem::run(5, 7, 2), IntervalItem::event(0, 3, 2), IntervalItem::event(0, 9, 2),
               IntervalItem::run(5, 0, 2)})
        .trailer(trailer());
    auto w = walk(image, root);
    ASSERT_EQ(w->result, ScanResult::Parsed);
    clsInterval& r = *w->logs.Item(1);
    // The body event of slot 15 goes to slot 0 (slot 4 is named) and to every named slot.
    ASSERT_EQ(r.EventCount(), 1);
    EXPECT_EQ(r.GasEvent(0, 0).toFloat(), -175.0f);
    EXPECT_EQ(r.GasEvent(1, 0).toFloat(), -175.0f);
    EXPECT_EQ(r.GasEvent(4, 0).toFloat(), -175.0f);
    // Slot 2 has no name, so the event meant for all gases leaves it at no data.
    EXPECT_EQ(r.GasEvent(2, 0).toFloat(), -101.0f);
    EXPECT_EQ(r.SampleCounter(1), 1);
    // Samples of a slot the header never described cannot be scaled: passed over.
    EXPECT_EQ(r.SampleCounter(0), 0);
}

// An item takes 4 bytes, so 150 of them fill 600 bytes and cannot fit in two pages of 256. The
// values count up from 0, so a reading lost, doubled or misread at a page end shifts the last one
// away from 14.9.
TEST(IntervalParse, DataSectionsCrossPageEnds)
{
    TrendDataRoot root;
    ImageBuilder image;
    std::vector<QByteArray> items;
    for (int i = 0; i < 150; ++i)
        items.push_back(IntervalItem::run(static_cast<quint16>(i), 0, 1));
    image.ring().header(header()).data(items).trailer(trailer());
    auto w = walk(image, root);
    ASSERT_EQ(w->result, ScanResult::Parsed);
    clsInterval& r = *w->logs.Item(1);
    EXPECT_EQ(r.SampleCounter(0), 150);
    ASSERT_EQ(r.Store(), TrendStore::Outcome::Stored);
    const auto s = samples(r, 1);
    ASSERT_EQ(s.size(), 150u);
    EXPECT_FLOAT_EQ(s[149], 14.9f);
    EXPECT_EQ(s[0], 0.0f);
}

TEST(IntervalParse, TrailerSectionsAndBarHoleValues)
{
    TrendDataRoot root;
    ImageBuilder image;
    TrailerSpec t = trailer();
    TrailerSection s1 = t.sections[0];
    s1.code = 0x21;
    s1.average = 7;
    TrailerSection s2 = s1;
    // Its average of 9 therefore replaces the 7 that section 0x21 set for slot 1.
    s2.code = 0x30; // no slot code: the slot of the section before
    s2.average = 9;
    s2.minDate = QByteArray("\xDD\xDD\x01\x01\x01\x01", 6);
    s2.maxDate = QByteArray("\xDD\x01\x01\x01\x01\x01", 6); // only DD DD marks no date
    t.sections.push_back(s1);
    t.sections.push_back(s2);
    image.ring().header(header()).data({IntervalItem::run(1, 0, 1)}).trailer(t);

    HeaderSpec bar = header(24, 0x40);
    TrailerSpec barTrailer = trailer(0x60);
    // These three raw values are markers and not measurements: the first two come out as the codes
    // -121 and -118, and the trailer counts as having no value.
    barTrailer.sections[0].average = 0xDDDD;
    barTrailer.sections[0].maximum = 0xFEFE;
    barTrailer.sections[0].minimum = 0xFFFF;
    image.ring(0x40100).header(bar).data({IntervalItem::run(1, 0, 1)}).trailer(barTrailer);

    auto w = walk(image, root);
    ASSERT_EQ(w->result, ScanResult::Parsed);
    ASSERT_EQ(w->logs.Count(), 2);
    clsInterval& r = *w->logs.Item(1);
    EXPECT_FLOAT_EQ(r.GasListInfo(1, GasInfoIndex::Avr).toFloat(), 9.0f);
    EXPECT_EQ(r.GasListInfo(1, GasInfoIndex::MinDate).toDouble(), OleDate::Empty);
    EXPECT_EQ(r.GasListInfo(1, GasInfoIndex::MaxDate).toDouble(), *OleDate::make(2021, 1, 1, 1, 1, 1));

    clsInterval& b = *w->logs.Item(2);
    EXPECT_EQ(b.GasBaseInfo(BaseInfoIndex::Sampling).toInt(), 1);
    EXPECT_EQ(b.GasListInfo(0, GasInfoIndex::Avr).toFloat(), -121.0f);
    EXPECT_EQ(b.GasListInfo(0, GasInfoIndex::Max).toFloat(), -118.0f);
    EXPECT_FALSE(b.TrailerHasValue());

    r.setInstrument(root.instrument());
    b.setInstrument(root.instrument());
    EXPECT_EQ(r.Store(), TrendStore::Outcome::Stored);
    // The bar log is parsed into a record but its Store() is declined, so the row and the trend
    // file counted below both belong to the first log.
    EXPECT_EQ(b.Store(), TrendStore::Outcome::NotStored);
    EXPECT_EQ(root.count("Log_Head"), 1);
    EXPECT_EQ(root.trendFiles().size(), 1);
}

TEST(IntervalParse, TwoLogsInOnePageAreTwoRecords)
{
    TrendDataRoot root;
    ImageBuilder image;
    HeaderSpec first = header(1);
    // Without gas blocks the header is short enough for both logs to fit in one page. Its readings
    // have no slot to go to, but the log is still a record and is stored.
    first.gases.clear();
    HeaderSpec second = header(2);
    second.gases = {gasSlot(0, "CH4")};
    auto writer = image.ring();
    writer.header(first)
        .data({IntervalItem::run(1, 0, 2)})
        .trailer(trailer())
        .header(second)
        .data({IntervalItem::run(2, 0, 3)})
        .trailer(trailer());
    ASSERT_LT(writer.address(), 0x40100); // both logs lie in the first page
    auto w = walk(image, root);
    ASSERT_EQ(w->result, ScanResult::Parsed);
    ASSERT_EQ(w->logs.Count(), 2);
    EXPECT_EQ(w->logs.Item(1)->GasBaseInfo(0).toString(), "iv01102030_SN00000001");
    EXPECT_EQ(w->logs.Item(2)->SampleCounter(0), 3);
    EXPECT_NE(w->logs.Item(1)->Key(), w->logs.Item(2)->Key());
    for (clsInterval* r : w->logs)
        EXPECT_EQ(r->Store(), TrendStore::Outcome::Stored);
    EXPECT_EQ(root.count("Log_Head"), 2);
}

// The first log starts in the last page of the ring and goes on at 0x40000, so its data fills
// pages 0x40000 and 0x40100 and the second log starts at 0x40200. The record with the higher
// address must come first.
TEST(IntervalParse, WrappedRingReadsOldestFirstAcrossTheTop)
{
    TrendDataRoot root;
    ImageBuilder image;
    std::vector<QByteArray> items(80, IntervalItem::run(3, 0, 1)); // 320 bytes: two pages
    image.ring(0x4FF00)
        .header(header(1))
        .nextPage()
        .data(items)
        .trailer(trailer())
        .nextPage()
        .header(header(2))
        .data({IntervalItem::run(4, 0, 1)})
        .trailer(trailer());
    // The erased pages part the newest log from the oldest: reading order starts above this gap
    // and goes round the top.
    image.eraseIntervalPages(0x40300, 2);
    auto w = walk(image, root);
    ASSERT_EQ(w->result, ScanResult::Parsed);
    ASSERT_EQ(w->logs.Count(), 2);
    EXPECT_EQ(w->logs.Item(1)->Key(), QString::number(0x4FF00) + " L");
    EXPECT_EQ(w->logs.Item(1)->SampleCounter(0), 80);
    EXPECT_EQ(w->logs.Item(2)->Key(), QString::number(0x40200) + " L");
}

TEST(IntervalParse, FirstHeaderInsideAPageIsNotWalkedTwice)
{
    TrendDataRoot root;
    ImageBuilder image;
    // Orphan data of a log whose header was overwritten, then a log starting mid-page.
    image.put(0x40000, QByteArray("\x00\x10\x80\x02", 4));
    std::vector<QByteArray> items(100, IntervalItem::run(6, 0, 1));
    image.ring(0x40040).header(header()).data(items).trailer(trailer());
    auto w = walk(image, root);
    ASSERT_EQ(w->result, ScanResult::Parsed);
    // The walk starts at the header at 0x40040 and must stop when it comes round to that page
    // again; otherwise the log would be counted a second time.
    ASSERT_EQ(w->logs.Count(), 1);
    EXPECT_EQ(w->logs.Item(1)->Key(), QString::number(0x40040) + " L");
    EXPECT_EQ(w->logs.Item(1)->SampleCounter(0), 100);
}

TEST(IntervalParse, ABrokenLogIsKeptInErrorAndTheWalkGoesOn)
{
    TrendDataRoot root;
    ImageBuilder image;
    // A header whose gas list runs past its page.
    HeaderSpec broken = header(1);
    broken.gases = std::vector<GasBlockSpec>(8, gasSlot(0, "X"));
    // Cut to 256 bytes so that the broken header stays within its page and the good log can start
    // in the next one.
    image.put(0x40000, broken.encode().left(256));
    image.ring(0x40100).header(header(2)).data({IntervalItem::run(1, 0, 4)}).trailer(trailer());
    auto w = walk(image, root);
    // One broken log is enough to make the whole scan Failed, although the good log is read and
    // can be stored. Callers cannot take Failed to mean that there are no records.
    EXPECT_EQ(w->result, ScanResult::Failed);
    ASSERT_EQ(w->logs.Count(), 2);
    EXPECT_TRUE(w->logs.Item(1)->Error());
    EXPECT_FALSE(w->logs.Item(2)->Error());
    EXPECT_EQ(w->logs.Item(2)->SampleCounter(0), 4);
    EXPECT_FALSE(w->logs.ScanProblems().isEmpty());
    EXPECT_EQ(w->logs.Item(1)->Store(), TrendStore::Outcome::InError);
    EXPECT_EQ(w->logs.Item(2)->Store(), TrendStore::Outcome::Stored);
    EXPECT_EQ(root.count("Log_Head"), 1);
}

TEST(IntervalParse, RingWithLogsOnlyAboveItsErasedBottomOrWithoutErasedPage)
{
    TrendDataRoot root;
    {
        // Bottom page erased, one log above it: read from its header on.
        ImageBuilder image;
        image.ring(0x4F000).header(header()).data(std::vector<QByteArray>(500, IntervalItem::run(1, 0, 1)));
        auto w = walk(image, root);
        ASSERT_EQ(w->result, ScanResult::Parsed);
        ASSERT_EQ(w->logs.Count(), 1);
        EXPECT_EQ(w->logs.Item(1)->Key(), QString::number(0x4F000) + " L");
        EXPECT_EQ(w->logs.Item(1)->SampleCounter(0), 500);
    }
    {
        // Every page in use: the walk reads the whole ring from the bottom page.
        ImageBuilder image;
        // Leaves 160 of the ring's 65536 bytes for what is not an item: 65376 / 4 makes 16344
        // readings.
        const int items = (0x10000 - 160) / 4;
        image.ring().header(header()).data(std::vector<QByteArray>(items, IntervalItem::run(2, 0, 1)));
        // Checks the setup: a page whose first byte is 0xFF would look erased, and the test would
        // no longer cover a full ring.
        for (qint64 page = 0x40000; page <= 0x4FF00; page += 0x100)
            ASSERT_NE(image.at(page), 0xFF);
        auto w = walk(image, root);
        ASSERT_EQ(w->result, ScanResult::Parsed);
        ASSERT_EQ(w->logs.Count(), 1);
        EXPECT_EQ(w->logs.Item(1)->SampleCounter(0), items);
        EXPECT_EQ(w->logs.Item(1)->Last(), OleDate::Empty); // no trailer: stored without end date
        EXPECT_EQ(w->logs.Item(1)->Store(), TrendStore::Outcome::Stored);
    }
}

// A data section's type byte is its first item's slot byte: an event of any
// gas but the first may open one, even before the log's first reading. An
// event of the first gas there reads as a log header; no log may be filed
// from it, nor the log whose data it interrupts, which would lack the rest
// of its data. A good log after it is stored all the same.
TEST(IntervalParse, DataSectionsThatOpenWithAnEvent)
{
    using namespace IntervalItem;
    const QString first = QStringLiteral("iv01102030_SN00000001");
    // The good log has two readings and no events, hence the count of 2.
    const QString good = QStringLiteral("iv02102030_SN00000001 2");
    struct Case {
        const char* what;
        std::function<void(ImageBuilder::RingWriter&)> lay;
        ScanResult result;
        QStringList stored; // name and Dcount (trend file records and events)
        qint64 eventRows;
    };
    const std::vector<QByteArray> thirteenRuns(13, run(1, 0, 1));
    const Case cases[] = {
        {"the first section opens with events of other gases",
         [](auto& w) {
             // Three trend file records, since slot 1 shares the first two moments of slot 0, plus
             // two events make 5.
             w.data({event(0, 1, 48), event(0, 15, 49), run(100, 0, 3), run(50, 1, 2)}).trailer(trailer());
         },
         ScanResult::Parsed,
         {first + " 5", good},
         2},
        {"a later section opens with an event of another gas",
         [](auto& w) {
             // The second section adds a fourth reading of slot 0. Four records and one event make
             // 5.
             w.data({run(100, 0, 3)}).data({event(30, 4, 2), run(5, 4, 2), run(100, 0, 1)}).trailer(trailer());
         },
         ScanResult::Parsed,
         {first + " 5", good},
         1},
        {"events and no reading",
         [](auto& w) {
             // With no readings the count comes from the two events alone, and the log is still
             // stored.
             w.data({event(0, 15, 48), event(10, 1, 2)}).trailer(trailer());
         },
         ScanResult::Parsed,
         {first + " 2", good},
         2},
        {"the first section opens with an event of the first gas",
         [](auto& w) {
             w.data({event(0, 0, 48), run(100, 0, 3), event(5, 1, 2), run(50, 1, 3)}).trailer(trailer());
         },
         ScanResult::Failed,
         {good},
         0},
        {"a later section opens with an event of the first gas",
         [](auto& w) {
             // The three readings before the marker are sound, but the log is dropped whole and
             // not stored in part.
             w.data({run(100, 0, 3)}).data({event(0, 0, 48), run(100, 0, 2)}).trailer(trailer());
         },
         ScanResult::Failed,
         {good},
         0},
        {"such a section too near its page's end to hold a header",
         // The second marker lies at 0xC8 of the header's page.
         [&](auto& w) {
             // From 0xC8 there are 56 bytes left in the page, so the false header cannot even be
             // read in full. The outcome must be the same as for one that can.
             w.data(thirteenRuns).data({event(0, 0, 48), run(100, 0, 2)}).trailer(trailer());
         },
         ScanResult::Failed,
         {good},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new data root for each case, so rows and folders of an earlier case cannot enter the
        // counts.
        TrendDataRoot root;
        ImageBuilder image;
        auto writer = image.ring();
        writer.header(header(1));
        c.lay(writer);
        writer.nextPage().header(header(2)).data({run(7, 0, 2)}).trailer(trailer());

        auto w = walk(image, root);
        EXPECT_EQ(w->result, c.result);
        EXPECT_EQ(w->logs.ScanProblems().isEmpty(), c.result != ScanResult::Failed);
        // Store() is called on broken records too, and its outcome is ignored: the database
        // content shows whether they were kept out.
        for (clsInterval* r : w->logs)
            r->Store();
        QStringList stored;
        // Ordered by name, so the log of day 1 comes before that of day 2, as in the expected
        // lists.
        auto rows = root.db()->query(QStringLiteral("SELECT Names, Dcount FROM Log_Head ORDER BY Names"));
        while (rows && rows->next())
            stored << rows->value(QStringLiteral("Names")).toString() + QLatin1Char(' ')
                    + rows->value(QStringLiteral("Dcount")).toString();
        EXPECT_EQ(stored.join(QStringLiteral(", ")).toStdString(), c.stored.join(QStringLiteral(", ")).toStdString());
        EXPECT_EQ(root.count("Interval_Event"), c.eventRows);
        EXPECT_FALSE(QDir(modMain::DataFolder()).exists(QStringLiteral("00"))); // no folder of a 1900 log
    }
}
