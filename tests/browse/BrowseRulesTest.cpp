/*
 * Checks the small rules behind the browse pages one at a time: colours and decisions per event
 * code, values and zoom steps for graphs, the alarm table's top row, export quoting and clickable
 * words. Many tests run a table of inputs and expected results through one loop, and the text
 * streamed after a check tells which row failed. Limits are tested on both sides, so a limit moved
 * by one shows up. Logs come from BrowseFixture as pairs of second and value, and the cut export
 * runs against a small device defined here.
 */
#include "BrowseFixture.h"

#include "browse/AlarmTrendSearch.h"
#include "browse/BrowseExport.h"
#include "browse/BrowseGraph.h"
#include "browse/BrowseTables.h"
#include "browse/LogBrowsePage.h"
#include "common/MessageCatalog.h"
#include "common/TrendRules.h"

#include <QIODevice>

#include <gtest/gtest.h>

namespace {
// Red goes into the lowest byte and blue into the third, so rgb(255, 128, 0) gives 0x0080FF and
// not 0xFF8000.
constexpr std::uint32_t rgb(int r, int g, int b)
{
    return std::uint32_t(r) | (std::uint32_t(g) << 8) | (std::uint32_t(b) << 16);
}
} // namespace

TEST(BrowseRules, SpecialValueColourByCode)
{
    struct Case {
        int code;
        std::uint32_t current;
        std::uint32_t colour;
    };
    // Codes 0 and -101 depend on the second argument: 0 gives colour 0, while the non-zero values
    // tried give grey. The pairs -136/-137 and -157/-158 pin where the grey ranges end. The
    // positive 12 shows that an ordinary reading gets no colour of its own.
    const Case cases[] = {
        {0, 0, 0},
        {0, 5, rgb(192, 192, 192)},
        {-101, 0, 0},
        {-101, 1, rgb(192, 192, 192)},
        {-102, 0, rgb(64, 192, 128)},
        {-103, 0, rgb(255, 128, 0)},
        {-104, 0, rgb(255, 0, 0)},
        {-105, 0, rgb(255, 192, 192)},
        {-106, 0, rgb(192, 128, 192)},
        {-107, 0, rgb(255, 64, 64)},
        {-130, 0, rgb(128, 128, 128)},
        {-136, 0, rgb(128, 128, 128)},
        {-137, 0, 0},
        {-150, 0, rgb(128, 128, 128)},
        {-157, 0, rgb(128, 128, 128)},
        {-158, 0, 0},
        {-193, 0, rgb(160, 160, 0)},
        {-197, 0, rgb(160, 160, 0)},
        {-118, 0, 0},
        {-121, 0, 0},
        {12, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TrendRules::SpecialValueColor(c.code, c.current), c.colour) << c.code << " " << c.current;
}

TEST(BrowseRules, EventsThatEndARecording)
{
    // True means that the recording goes on. Code -132 gives false once samples have been counted,
    // which matches AFailureEndsTheRecording, where the same code ends the table only after a
    // sample row.
    EXPECT_TRUE(TrendRules::fix001(-132, 0));
    EXPECT_FALSE(TrendRules::fix001(-132, 3));
    for (int n : {0, 1, 100})
        EXPECT_TRUE(TrendRules::fix001(-152, n));
    for (int code : {-150, -151, -153, -154, -155, -156, -157})
        EXPECT_FALSE(TrendRules::fix001(code, 0)) << code;
    for (int code : {-173, -174, -175, -104, -158})
        EXPECT_TRUE(TrendRules::fix001(code, 5)) << code;
}

TEST(BrowseRules, ValidSamplesForAGraph)
{
    using namespace BrowseFixture;
    auto four = interval({{0, 1}, {10, 0}, {20, -107}, {30, 3}, {40, -101}, {50, -104}}, {});
    // Six samples give 4, so two of them are left out. The next list drops the -104 and gains a 9,
    // and the count rises to 5.
    EXPECT_EQ(LogBrowsePage::CountValidSamples(*four), 4);
    auto five = interval({{0, 1}, {10, 0}, {20, -107}, {30, 3}, {40, 9}, {50, -101}}, {});
    EXPECT_EQ(LogBrowsePage::CountValidSamples(*five), 5);
    Gas off;
    off.enabled = false;
    auto disabled = interval({{0, 1}, {10, 2}, {20, 3}, {30, 4}, {40, 5}}, {}, off);
    EXPECT_EQ(LogBrowsePage::CountValidSamples(*disabled), 0);
}

TEST(BrowseRules, GraphValueOfAnIntervalSample)
{
    using BrowseGraph::Gap;
    BrowseGraph::Channel ch;
    ch.enabled = true;
    ch.full = 100.0f;
    ch.decimals = 1;
    ch.ratio = 50000.0f;
    struct Case {
        const char* name;
        int mode;
        float v;
        float w;
        float expected;
    };
    // The vol row expects 50 from channel 4 and not from the channel's own 5.0: 2.5 percent by
    // volume is 25000 ppm, half of the ratio 50000. With -101 on channel 4 there is nothing to
    // convert, so the point becomes a gap.
    const Case cases[] = {
        {"plain reading, shown precision", -173, 12.34f, -101, 12.3f},
        {"at full scale", -173, 100.0f, -101, 100.0f},
        {"above full scale", -173, 250.0f, -101, 100.0f},
        {"special value", -173, -104.0f, -101, Gap},
        {"vol from channel 4", -175, 5.0f, 2.5f, 50.0f},
        {"vol without channel 4", -175, 5.0f, -101.0f, Gap},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(BrowseGraph::IntervalValue(ch, c.mode, c.v, c.w), c.expected) << c.name;

    BrowseGraph::Channel zeroRatio = ch;
    zeroRatio.ratio = 0.0f;
    EXPECT_FLOAT_EQ(BrowseGraph::IntervalValue(zeroRatio, -175, 5.0f, 2.5f), Gap) << "never divides by 0";
    BrowseGraph::Channel noFull = ch;
    // A full scale of -101 must not act as a limit, or the reading of 250 would be cut down to a
    // negative number.
    noFull.full = -101.0f;
    EXPECT_FLOAT_EQ(BrowseGraph::IntervalValue(noFull, -173, 250.0f, -101), 250.0f) << "full scale never set";
    BrowseGraph::Channel off = ch;
    off.enabled = false;
    EXPECT_FLOAT_EQ(BrowseGraph::IntervalValue(off, -173, 12.0f, -101), Gap);
}

TEST(BrowseRules, GraphValueOfAnAlarmSample)
{
    using BrowseGraph::Gap;
    BrowseGraph::Channel ch;
    ch.enabled = true;
    ch.full = 100.0f;
    ch.decimals = 1;
    ch.ratio = 50000.0f;
    ch.full4 = 5.0f;
    // Channel 4 takes over only when the reading stands at full scale and channel 4 itself is
    // above 0 and within full4. So 2.5 gives 50, 0.0 and 6.0 leave the 100, and 12.34 is just
    // rounded to 12.3.
    EXPECT_FLOAT_EQ(BrowseGraph::AlarmValue(ch, 100.0f, 2.5f), 50.0f);
    EXPECT_FLOAT_EQ(BrowseGraph::AlarmValue(ch, 100.0f, 0.0f), 100.0f);
    EXPECT_FLOAT_EQ(BrowseGraph::AlarmValue(ch, 100.0f, 6.0f), 100.0f);
    EXPECT_FLOAT_EQ(BrowseGraph::AlarmValue(ch, 12.34f, 2.5f), 12.3f);
    EXPECT_FLOAT_EQ(BrowseGraph::AlarmValue(ch, -101.0f, 2.5f), Gap);
    BrowseGraph::Channel noRatio = ch;
    noRatio.ratio = -101.0f;
    // Without a ratio the reading at full scale becomes a gap and does not fall back to 100.
    EXPECT_FLOAT_EQ(BrowseGraph::AlarmValue(noRatio, 100.0f, 2.5f), Gap);
    BrowseGraph::Channel off = ch;
    off.enabled = false;
    // A disabled channel passes its value through here, even above full scale, whereas
    // IntervalValue turns it into a gap.
    EXPECT_FLOAT_EQ(BrowseGraph::AlarmValue(off, 120.0f, 2.5f), 120.0f);
}

TEST(BrowseRules, ZoomEntriesBySampleCount)
{
    // The four counts fit one rule: a zoom of n needs more than 10 times n samples. So 30 samples
    // do not yet offer 3, 31 do, and 501 are enough for 50.
    EXPECT_EQ(BrowseGraph::ZoomEntries(30), QStringList{"1"});
    EXPECT_EQ(BrowseGraph::ZoomEntries(31), (QStringList{"1", "3"}));
    EXPECT_EQ(BrowseGraph::ZoomEntries(51), (QStringList{"1", "3", "5"}));
    EXPECT_EQ(BrowseGraph::ZoomEntries(501), (QStringList{"1", "3", "5", "10", "20", "30", "50"}));
}

TEST(BrowseRules, AlarmRowInTheMiddle)
{
    // The results fit 362 minus half the argument, which is 352 for 20. Both odd cases are needed:
    // rounding halves up would pass 21 but fail 23, and cutting them off would do the reverse.
    EXPECT_EQ(BrowseTables::AlarmTopRow(20), 352);
    EXPECT_EQ(BrowseTables::AlarmTopRow(21), 352); // 351.5 to even
    EXPECT_EQ(BrowseTables::AlarmTopRow(23), 350); // 350.5 to even
}

TEST(BrowseRules, ExportFieldsQuotedOnlyWhenTheyMustBe)
{
    EXPECT_EQ(BrowseExport::field("12.5 ppm", ','), "12.5 ppm");
    EXPECT_EQ(BrowseExport::field("A,B", ','), "\"A,B\"");
    // Quoting depends on the separator in use, so a comma is plain text in a tab-separated export.
    // A quote or a line break forces quoting with either separator, as the last two checks show.
    EXPECT_EQ(BrowseExport::field("A,B", '\t'), "A,B");
    EXPECT_EQ(BrowseExport::field("say \"hi\"", ','), "\"say \"\"hi\"\"\"");
    EXPECT_EQ(BrowseExport::field("two\nlines", '\t'), "\"two\nlines\"");
}

namespace {

// A device with room for a few bytes: it takes part of a write, then takes
// nothing more, with or without saying why.
class FillingDevice : public QIODevice {
public:
    FillingDevice(qint64 room, QString reason) : room_(room), reason_(std::move(reason)) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 length) override
    {
        // The reason comes only from a call that finds no room left. The call that uses up the
        // room returns a short count and sets no error, so a writer has to try again to learn why.
        // With an empty reason that next call returns 0.
        if (room_ == 0 && !reason_.isEmpty()) {
            setErrorString(reason_);
            return -1;
        }
        const qint64 taken = std::min(length, room_);
        room_ -= taken;
        return taken;
    }

private:
    qint64 room_;
    QString reason_;
};

} // namespace

// An export cut short tells the device's reason, or a full disk when the
// device took part of the text and gave no reason.
TEST(BrowseRules, ACutExportSaysWhy)
{
    // The fallback text is compared in English, so the language is set before the export runs.
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
    struct Case {
        const char* reason;
        const char* told;
    };
    const Case cases[] = {
        {"Disk quota exceeded", "Disk quota exceeded"},
        {"", "The disk is full."},
    };
    for (const Case& c : cases) {
        FillingDevice device(10, QString::fromLatin1(c.reason));
        QString why;
        // The check relies on the export being longer than the device's 10 bytes even with these
        // empty arguments; otherwise nothing would be cut.
        EXPECT_FALSE(BrowseExport::Write(device, KindSnapShot, {}, 0, nullptr, {}, &why));
        EXPECT_EQ(why, QString::fromLatin1(c.told)) << c.reason;
    }
}

TEST(BrowseRules, ClickableEventWords)
{
    EXPECT_TRUE(AlarmTrendSearch::IsSearchLabel("WARNING"));
    EXPECT_TRUE(AlarmTrendSearch::IsSearchLabel("ALARM"));
    EXPECT_TRUE(AlarmTrendSearch::IsSearchLabel("OVER"));
    // The match is case-sensitive, and the last check below shows that it takes the whole text, so
    // "-ALARM" is refused. A false flag turns down even an exact word.
    EXPECT_FALSE(AlarmTrendSearch::IsSearchLabel("Alarm"));
    EXPECT_FALSE(AlarmTrendSearch::IsSearchLabel("ppm"));
    EXPECT_TRUE(AlarmTrendSearch::IsSearchCell("ALARM", true));
    EXPECT_TRUE(AlarmTrendSearch::IsSearchCell("WARNING", true));
    EXPECT_FALSE(AlarmTrendSearch::IsSearchCell("ALARM", false));
    EXPECT_FALSE(AlarmTrendSearch::IsSearchCell("-ALARM", true));
}
