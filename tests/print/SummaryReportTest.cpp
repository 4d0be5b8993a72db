// The property block of the trend and snapshot reports.
#include "PrintTestSupport.h"
#include "RecordFixtures.h"

#include "common/SharedFunctions.h"
#include "print/SummaryReport.h"

using namespace PrintTest;
using namespace RecordFixtures;

namespace {

// Owns the surface on the heap, so that returning a Printed moves the pointer and leaves the
// surface where it is. The ReportFrame that drew on it is gone by then; the recorded operations
// are what the tests read.
struct Printed {
    std::unique_ptr<RecordingReportSurface> surface = std::make_unique<RecordingReportSurface>();
    QList<RecordedOp> ops() const { return surface->recording().ops(); }
    // The value printed beside a property.
    QString valueOf(const QString& property) const
    {
        const QList<RecordedOp> all = ops();
        const RecordedOp* label = findText(all, property);
        // A missing label and a missing value stay distinguishable: the marker text means the
        // label was not printed, an empty text that nothing stands beside it. The bar hole test
        // relies on this.
        if (!label)
            return QStringLiteral("<none>");
        const QStringList row = rowAt(all, label->y1);
        return row.size() > 1 ? row[1] : QString();
    }
};

// Callers pass the record that fits the kind and null for the other two. The language is set first
// because the tests look rows up by their English labels. The page header adds three texts ahead
// of the block.
Printed summarise(int kind, const clsInterval* interval, const clsAlarm* alarm, const clsSnapShot* snap)
{
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
    Printed p;
    ReportFrame frame(*p.surface, kind, QString());
    frame.PrintPageHeader();
    SummaryReport::PrintSummary(frame, interval, alarm, snap);
    return p;
}

QString general(double date)
{
    return modMain::GeneralDateText(OleDate::toDateTime(date));
}

} // namespace

TEST(SummaryReportTest, IntervalBlockRowsInOrder)
{
    auto record = interval(1000);
    // The count shown is samples plus events: 1000 + 12 = 1012.
    record->setEventCount(12);
    record->setGasListInfo(0, GasInfoIndex::Avr, 12.5f);
    record->setGasListInfo(0, GasInfoIndex::Max, 600.0f);
    record->setGasListInfo(0, GasInfoIndex::MaxDate, Start + OneSecond * 3600);
    const Printed p = summarise(1, record.get(), nullptr, nullptr);
    const QStringList order = textList(p.ops()).mid(3); // after the page header
    const QStringList labels{"Property",
                             "Value",
                             "Name",
                             "Sampling Date/Time",
                             "Serial No.",
                             "Station ID",
                             "User ID",
                             "Data Count",
                             "Interval Time (sec)",
                             "Gas(FullScale)",
                             "Avg",
                             "Max",
                             "Max Date/Time",
                             "Warning",
                             "Alarm"};
    // indexOf gives -1 for a missing label, which can't exceed the last position, so this loop
    // catches missing labels as well as swapped ones.
    int at = -1;
    for (const QString& label : labels) {
        const int next = static_cast<int>(order.indexOf(label));
        EXPECT_GT(next, at) << label.toStdString();
        at = next;
    }
    // Last is only set by the trailer or a reload: the record has none here.
    EXPECT_EQ(p.valueOf("Sampling Date/Time"), general(Start) + " to ");
    EXPECT_EQ(p.valueOf("Data Count"), "1012");
    EXPECT_EQ(p.valueOf("Serial No."), "SERIAL-C");
    EXPECT_EQ(p.valueOf("Interval Time (sec)"), "10");
    EXPECT_EQ(p.valueOf("Gas(FullScale)"), "CO(500.0ppm)");
    EXPECT_EQ(p.valueOf("Avg"), "12.5 ppm");
    EXPECT_EQ(p.valueOf("Max"), "OVER");
    EXPECT_EQ(p.valueOf("Max Date/Time"), "03/05 11:00:00");
    EXPECT_EQ(p.valueOf("Warning"), "25.0 ppm");
    // Starts at a twentieth of the height; gas values centred in 0.25-0.40.
    const QList<RecordedOp> all = p.ops();
    EXPECT_DOUBLE_EQ(findText(all, "Property")->y1, 15000 / 20.0);
    const RecordedOp* avg = findText(all, "12.5 ppm");
    // The value column runs from 2750 to 4400 twips. Eight characters of 90 take 720 of its 1650,
    // leaving 465 on the left, so the text starts at 3215.
    EXPECT_NEAR(avg->x1, 0.25 * 11000 + (0.15 * 11000 - 8 * CharWidth) / 2, 1e-6);
    EXPECT_NEAR(findText(all, "SERIAL-C")->x1, 0.25 * 11000, 1e-6);
    const QList<RecordedOp> drawn = lines(p.ops());
    ASSERT_EQ(drawn.size(), 3);
    EXPECT_DOUBLE_EQ(drawn[2].penWidth, 4);
    EXPECT_DOUBLE_EQ(p.surface->twips().currentY(), drawn[2].y1);
}

TEST(SummaryReportTest, EmptyLastAndBarHoleAndDisabledGas)
{
    auto record = interval(3);
    const Printed open = summarise(1, record.get(), nullptr, nullptr);
    EXPECT_EQ(open.valueOf("Sampling Date/Time"), general(Start) + " to ");

    // Kind 9 drops the Data Count row and has a row with dashes both as label and as value, while
    // the Avg row stays.
    const Printed barHole = summarise(9, record.get(), nullptr, nullptr);
    EXPECT_EQ(barHole.valueOf("Data Count"), "<none>");
    EXPECT_EQ(barHole.valueOf("-----"), "-----");
    EXPECT_TRUE(hasText(barHole.ops(), "Avg"));

    // A disabled gas keeps its name and full scale, but its five value rows fall back to dashes.
    record->setGasListInfo(0, GasInfoIndex::Enable, false);
    const Printed off = summarise(1, record.get(), nullptr, nullptr);
    for (const char* label : {"Avg", "Max", "Max Date/Time", "Warning", "Alarm"})
        EXPECT_EQ(off.valueOf(label), "-----") << label;
    EXPECT_EQ(off.valueOf("Gas(FullScale)"), "CO(500.0ppm)");
}

TEST(SummaryReportTest, DatesAtMidnightLeaveTheTimeOut)
{
    auto record = interval(3);
    const double midnight = *OleDate::make(2025, 6, 10, 0, 0, 0);
    record->setGasBaseInfo(BaseInfoIndex::Dates, midnight);
    const QString from = modMain::GeneralDateText(midnight);
    // Both sides of the last check use the same formatter, so this guard is what proves that
    // midnight is printed without a time.
    ASSERT_FALSE(from.contains("00:00:00"));
    EXPECT_EQ(summarise(1, record.get(), nullptr, nullptr).valueOf("Sampling Date/Time"), from + " to ");
}

TEST(SummaryReportTest, GasValueTextsAndMaxDate)
{
    auto record = interval(1);
    struct Case {
        float value;
        const char* text;
    };
    // Some negative values are codes: -104 gives ALARM, -101 gives dashes and -3 gives OVER, the
    // same text as a reading of 600 above the full scale of 500.
    const Case cases[] = {
        {12.5f, "12.5 ppm"}, {600.0f, "OVER"}, {-104.0f, "ALARM"}, {-101.0f, "-----"}, {-3.0f, "OVER"}};
    for (const Case& c : cases)
        EXPECT_EQ(SummaryReport::GasValueText(*record, c.value), QString::fromUtf8(c.text)) << c.value;
    // Without a usable full scale even a normal 12.5 becomes dashes.
    record->setGasListInfo(0, GasInfoIndex::Full, -101.0f);
    EXPECT_EQ(SummaryReport::GasValueText(*record, 12.5f), "-----");

    auto unknown = interval(1);
    // With -118 as the maximum, the date row shows dashes. Once the maximum is a real reading, the
    // date itself decides, and an empty one shows asterisks.
    unknown->setGasListInfo(0, GasInfoIndex::Max, -118.0f);
    EXPECT_EQ(summarise(1, unknown.get(), nullptr, nullptr).valueOf("Max Date/Time"), "-----");
    unknown->setGasListInfo(0, GasInfoIndex::Max, 10.0f);
    unknown->setGasListInfo(0, GasInfoIndex::MaxDate, OleDate::Empty);
    EXPECT_EQ(summarise(1, unknown.get(), nullptr, nullptr).valueOf("Max Date/Time"), "*****");
}

TEST(SummaryReportTest, AlarmBlockLabelFollowsSampling)
{
    auto record = alarm(720, [](int, int) { return 1.0f; });
    const Printed p = summarise(2, nullptr, record.get(), nullptr);
    EXPECT_EQ(p.valueOf("Alarm Date/Time"), general(Start));
    EXPECT_EQ(p.valueOf("Data Count"), "720");
    EXPECT_FALSE(hasText(p.ops(), "Avg"));
    EXPECT_EQ(p.valueOf("Alarm"), "50.0 ppm");
    // Sampling 2 turns the date label from Alarm to Sampling, matching the Interval Trend suffix
    // that HeaderSuffix gives kind 2 for the same value.
    record->setGasBaseInfo(BaseInfoIndex::Sampling, 2);
    const Printed sampled = summarise(2, nullptr, record.get(), nullptr);
    EXPECT_EQ(sampled.valueOf("Sampling Date/Time"), general(Start));
    EXPECT_FALSE(hasText(sampled.ops(), "Alarm Date/Time"));
}

TEST(SummaryReportTest, SnapshotBlockEndsWithTwoRulesAndNoGasRows)
{
    auto record = snapshot(5.0f, 1.0f);
    const Printed p = summarise(11, nullptr, nullptr, record.get());
    EXPECT_FALSE(hasText(p.ops(), "Gas(FullScale)"));
    EXPECT_EQ(p.valueOf("User ID"), "USER-A");
    const QList<RecordedOp> drawn = lines(p.ops());
    // With no gas rows, the closing rule comes straight after the one under the properties, so the
    // two are just one 30 twip step apart.
    ASSERT_EQ(drawn.size(), 3);
    EXPECT_DOUBLE_EQ(drawn[2].y1 - drawn[1].y1, 30);
    EXPECT_DOUBLE_EQ(drawn[1].penWidth, 1);
    EXPECT_DOUBLE_EQ(drawn[2].penWidth, 4);
}
