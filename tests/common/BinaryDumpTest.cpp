// Decoding the image's dates, texts and marker words, the ring searches and
// the interval page walk, on small images built in the test.
#include "common/ImageBuffer.h"

#include "platform/OleDate.h"

#include <gtest/gtest.h>

#include <set>

using namespace modBinaryDump;

namespace {

// A blank image (all erased) with pages and bytes set by the test.
class Image {
public:
    Image() : data_(ImageBuffer::ImageSize, '\xFF') {}
    // Overwrites in place, so the bytes must fit inside the image; a range past its end would
    // change the size. Returning the image lets calls be chained.
    Image& put(qint64 address, const QByteArray& bytes)
    {
        data_.replace(static_cast<qsizetype>(address), bytes.size(), bytes);
        return *this;
    }
    // Marks a page as used (not erased) without a header in it.
    Image& used(qint64 page) { return put(page, QByteArray(4, '\x00')); }
    // The marker pair EE EE comes first and the type byte, here 00, is the fifth. Call this after
    // used() for the same page, since used() zeroes the first four bytes and would wipe a marker
    // at the page start.
    Image& header(qint64 address) { return put(address, QByteArray::fromHex("EEEE000100")); }
    ImageBuffer buffer() const { return ImageBuffer::fromBytes(data_); }

private:
    QByteArray data_;
};

// The year byte counts by its last two decimal digits: 0F is 15 and gives 2015, 7B is 123 and
// gives 2023, FF is 255 and gives 2055. The other five bytes are plain binary, so 0C 1F 17 3B 3B
// reads as 31 December, 23:59:59.
TEST(ImageDate, ValidDatesAndTheEmptyDate)
{
    struct Case {
        const char* hex;
        qint64 position;
        std::optional<double> expected; // nullopt: the empty date
    };
    const Case cases[] = {
        {"0F0102030405", 0, OleDate::make(2015, 1, 2, 3, 4, 5)},
        {"7B0101000000", 0, OleDate::make(2023, 1, 1, 0, 0, 0)},
        {"FF0C1F173B3B", 0, OleDate::make(2055, 12, 31, 23, 59, 59)},
        {"0F0001000000", 0, std::nullopt}, // month 0
        {"0F021E000000", 0, std::nullopt}, // 30 February
        {"0F0101190000", 0, std::nullopt}, // hour 25
        {"FFFFFFFFFFFF", 0, std::nullopt}, // erased
        {"0F0102030405", 1, std::nullopt}, // runs past the buffer
        {"0F0102030405", -1, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.hex) + " at " + std::to_string(c.position));
        EXPECT_DOUBLE_EQ(ImageDate(QByteArray::fromHex(c.hex), c.position), c.expected.value_or(OleDate::Empty));
    }
    // The same decoding through the ImageBuffer overload, with the date starting at offset 2.
    const ImageBuffer image = ImageBuffer::fromBytes(QByteArray::fromHex("00000F0102030405"));
    EXPECT_DOUBLE_EQ(ImageDate(image, 2), *OleDate::make(2015, 1, 2, 3, 4, 5));
}

// The result has exactly the requested length: three bytes from offset 1 of 41 42 give B and two
// blanks. Each byte becomes one character of the same code, so E9 becomes U+00E9.
TEST(ImageText, ZeroBytesAreBlanksAndNothingIsTrimmed)
{
    struct Case {
        const char* hex;
        qint64 position;
        qint64 length;
        QString expected;
    };
    const Case cases[] = {
        {"41420000", 0, 4, "AB  "}, {"20414220", 0, 4, " AB "},
        {"41424344", 1, 2, "BC"},   {"4142", 1, 3, "B  "}, // past the end reads as blanks
        {"4142", 0, 0, ""},         {"E9", 0, 1, QString(QChar(0xE9))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hex);
        EXPECT_EQ(ImageText(QByteArray::fromHex(c.hex), c.position, c.length), c.expected);
    }
}

// A code is given only when both bytes are the same marker; DD DE and FF FE give 0. The header
// pair EE EE is no marker word here and gives 0 too.
TEST(SentinelCode, MarkerWordsAndOrdinaryPairs)
{
    struct Case {
        quint8 first, second;
        int expected;
    };
    const Case cases[] = {
        {0xDD, 0xDD, -121}, {0xFE, 0xFE, -118}, {0xFF, 0xFF, -101}, {0xDD, 0xDE, 0},
        {0xFF, 0xFE, 0},    {0x00, 0x00, 0},    {0xEE, 0xEE, 0},
    };
    // The bytes are cast to int because a quint8 would be printed as a character.
    for (const Case& c : cases)
        EXPECT_EQ(SentinelCode(c.first, c.second), c.expected) << int(c.first) << "," << int(c.second);
}

TEST(FindFirstHeader, AcceptsOnlyTypes00And40)
{
    struct Case {
        const char* name;
        const char* hex; // placed at offset 0x100
        qint64 from, to;
        qint64 expected;
    };
    // In the EE EE EE case the pair at 0x100 has type 20 at 0x104 and is refused. A pair starting
    // at 0x101 would find type 00 at 0x105, so the expected -1 shows that the search skips both
    // bytes of a refused pair. The limit applies to the two marker bytes, not to the type byte
    // behind them.
    const Case cases[] = {
        {"type 00", "EEEE000100", 0x100, 0x1FF, 0x100},
        {"type 40", "EEEE000140", 0x0F0, 0x1FF, 0x100},
        {"type 20 is passed over", "EEEE000120", 0x100, 0x1FF, -1},
        {"EE EE EE: second pair not begun by a refused pair's byte", "EEEEEE00200000", 0x100, 0x1FF, -1},
        {"later header found", "EEEE000120EEEE000140", 0x100, 0x1FF, 0x105},
        {"type byte may lie beyond to", "EEEE000100", 0x100, 0x101, 0x100},
        {"second marker byte beyond to", "EEEE000100", 0x100, 0x100, -1},
        {"from after to", "EEEE000100", 0x101, 0x100, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image image;
        // Zeroes surround the marker, so the bytes after a short hex text are known and no other
        // pair can match.
        image.put(0, QByteArray(0x200, '\x00')).put(0x100, QByteArray::fromHex(c.hex));
        EXPECT_EQ(FindFirstHeader(image.buffer(), c.from, c.to), c.expected);
    }
    // A marker at the very end of a short image takes its missing type byte as 0.
    EXPECT_EQ(FindFirstHeader(ImageBuffer::fromBytes(QByteArray::fromHex("00EEEE")), 0, 100), 1);
}

struct RingCase {
    const char* name;
    // Changes a blank image into the ring state under test.
    std::function<void(Image&)> build;
    RingArea expected;
};

void expectArea(const RingArea& got, const RingArea& expected)
{
    EXPECT_EQ(got.start, expected.start);
    EXPECT_EQ(got.end, expected.end);
    EXPECT_EQ(got.mode, expected.mode);
}

// Pages are 0x100 bytes from 0x40000 to 0x4FF00. The end is the last used page before the erased
// gap, except that ToTop ends at the area's last byte, 0x4FFFF, and a ring with no erased page
// ends one page short of the top.
TEST(FindIntervalArea, RingStates)
{
    auto usedRange = [](Image& image, qint64 from, qint64 to) {
        for (qint64 page = from; page <= to; page += 0x100)
            image.used(page);
    };
    const RingCase cases[] = {
        {"blank", [](Image&) {}, {0x40000, 0x40000, RingMode::Empty}},
        {"no erased page", [&](Image& i) { usedRange(i, 0x40000, 0x4FF00); }, {0x40000, 0x4FE00, RingMode::NoWrap}},
        {"only the top page erased",
         [&](Image& i) {
             // Only 0x4FF00 stays erased. The start is then the first header, here inside the
             // bottom page, and the next case shows -1 when there is none.
             usedRange(i, 0x40000, 0x4FE00);
             i.header(0x40010);
         },
         {0x40010, 0x4FE00, RingMode::NoWrap}},
        {"only the top page erased, no header",
         [&](Image& i) { usedRange(i, 0x40000, 0x4FE00); },
         {-1, 0x4FE00, RingMode::NoWrap}},
        {"not wrapped",
         [&](Image& i) {
             // With the gap further down, the start is the bottom page itself, whether or not it
             // holds a header.
             usedRange(i, 0x40000, 0x40300);
             i.header(0x40000);
         },
         {0x40000, 0x40300, RingMode::NoWrap}},
        {"not wrapped, no header in the bottom page",
         [&](Image& i) { usedRange(i, 0x40000, 0x40300); },
         {0x40000, 0x40300, RingMode::NoWrap}},
        {"erased bottom page, logs above",
         [&](Image& i) {
             usedRange(i, 0x40100, 0x4FF00);
             i.header(0x40180);
         },
         {0x40180, 0x4FFFF, RingMode::ToTop}},
        {"wrapped",
         [&](Image& i) {
             // Pages 0x40600 to 0x40800 stay erased. The oldest data begins at the first header
             // above that gap, 0x40920, although the bottom page has a header too; the newest ends
             // at 0x40500.
             usedRange(i, 0x40000, 0x40500);
             usedRange(i, 0x40900, 0x4FF00);
             i.header(0x40920).header(0x40000);
         },
         {0x40920, 0x40500, RingMode::Wrapped}},
    };
    for (const RingCase& c : cases) {
        SCOPED_TRACE(c.name);
        Image image;
        c.build(image);
        expectArea(FindIntervalArea(image.buffer()), c.expected);
    }
}

// Blocks are 0x3000 bytes, ten of them from 0x10000 to 0x2B000. Unlike the interval ring, a full
// area counts as Empty with start -1, a missing header gives -1 in the unwrapped state, and ToTop
// ends at the start of the last block.
TEST(FindAlarmArea, RingStates)
{
    auto usedRange = [](Image& image, qint64 from, qint64 to) {
        // Only the first four bytes of each block are written, so a block counts as used although
        // the rest of it is still erased.
        for (qint64 page = from; page <= to; page += 0x3000)
            image.used(page);
    };
    const RingCase cases[] = {
        {"blank", [](Image&) {}, {0x10000, 0x10000, RingMode::Empty}},
        {"no erased page", [&](Image& i) { usedRange(i, 0x10000, 0x2B000); }, {-1, 0, RingMode::Empty}},
        {"only the top page erased",
         [&](Image& i) {
             usedRange(i, 0x10000, 0x28000);
             i.header(0x10000);
         },
         {0x10000, 0x28000, RingMode::NoWrap}},
        {"not wrapped",
         [&](Image& i) {
             usedRange(i, 0x10000, 0x16000);
             i.header(0x10000);
         },
         {0x10000, 0x16000, RingMode::NoWrap}},
        {"not wrapped, no header in the bottom page",
         [&](Image& i) { usedRange(i, 0x10000, 0x16000); },
         {-1, 0x16000, RingMode::NoWrap}},
        {"erased bottom page, logs above",
         [&](Image& i) {
             usedRange(i, 0x13000, 0x2B000);
             i.header(0x13000);
         },
         {0x13000, 0x2B000, RingMode::ToTop}},
        {"wrapped",
         [&](Image& i) {
             // Blocks 0x16000 and 0x19000 stay erased, so the start is 0x1C000 above the gap and
             // the end 0x13000 below it.
             usedRange(i, 0x10000, 0x13000);
             usedRange(i, 0x1C000, 0x2B000);
             i.header(0x10000).header(0x1C000);
         },
         {0x1C000, 0x13000, RingMode::Wrapped}},
    };
    for (const RingCase& c : cases) {
        SCOPED_TRACE(c.name);
        Image image;
        c.build(image);
        expectArea(FindAlarmArea(image.buffer()), c.expected);
    }
    // A missing tail (short file) reads as used memory, never as erased.
    expectArea(FindAlarmArea(ImageBuffer::fromBytes(QByteArray())), {-1, 0, RingMode::Empty});
}

// The pages a whole interval walk visits, as the collection drives it.
struct Walk {
    std::vector<qint64> pages;
    // Set when a block reaching past the interval area holds anything but FF in the part beyond
    // it.
    bool readOutsideArea = false;
};

// The limit is far above the 256 pages of the area, so a walk that never ends fails the page
// comparison instead of hanging the test.
Walk walk(const ImageBuffer& image, RingArea area, int limit = 2000)
{
    Walk result;
    qint64 address = area.start;
    int position = 0;
    // Carried from call to call, because the stop rule counts erased pages in a row.
    int erasedRun = 0;
    QByteArray buffer;
    RingMode mode = area.mode;
    // The start address is listed before any read; each later entry is the address a successful
    // call moved to.
    result.pages.push_back(address);
    while (static_cast<int>(result.pages.size()) < limit
           && NextIntervalBlock(mode, image, area.end, address, position, 0x100, buffer, erasedRun)) {
        result.pages.push_back(address);
        EXPECT_EQ(buffer.size(), 0x100);
        // A block at 0x4FF40 ends at 0x50040, so its last 0x40 bytes lie beyond the area and must
        // read as FF.
        if (address + 0x100 > IntervalArea.last + 1
            && buffer.right(address + 0x100 - IntervalArea.last - 1)
                != QByteArray(address + 0x100 - IntervalArea.last - 1, '\xFF'))
            result.readOutsideArea = true;
    }
    return result;
}

TEST(NextIntervalBlock, WalksStayInsideTheAreaAndEnd)
{
    auto allUsed = [] {
        Image image;
        for (qint64 page = 0x40000; page <= 0x4FF00; page += 0x100)
            image.used(page);
        // Zeroes here differ from the FF filling, so bytes taken from beyond the area show up in
        // the check of the walk.
        image.put(0x50000, QByteArray(0x100, '\x00')); // the alarm-event area behind it
        return image;
    };
    {
        SCOPED_TRACE("no wrap: ends after the page above end");
        const Walk w = walk(allUsed().buffer(), {0x40000, 0x40300, RingMode::NoWrap});
        EXPECT_EQ(w.pages, (std::vector<qint64>{0x40000, 0x40100, 0x40200, 0x40300, 0x40400}));
    }
    {
        SCOPED_TRACE("to the top: ends with the top page");
        const Walk w = walk(allUsed().buffer(), {0x4FC00, 0x4FFFF, RingMode::ToTop});
        EXPECT_EQ(w.pages, (std::vector<qint64>{0x4FC00, 0x4FD00, 0x4FE00, 0x4FF00}));
    }
    {
        SCOPED_TRACE("wrapped: top page, then from the bottom up to the page after end");
        const Walk w = walk(allUsed().buffer(), {0x4FE00, 0x40100, RingMode::Wrapped});
        EXPECT_EQ(w.pages, (std::vector<qint64>{0x4FE00, 0x4FF00, 0x40000, 0x40100, 0x40200}));
    }
    {
        SCOPED_TRACE("wrapped walk that starts inside the top page");
        // The next address would be 0x50040, outside the area, so the walk goes on at the bottom
        // page 0x40000 and not at 0x40040.
        const Walk w = walk(allUsed().buffer(), {0x4FF40, 0x40000, RingMode::Wrapped});
        EXPECT_EQ(w.pages, (std::vector<qint64>{0x4FF40, 0x40000, 0x40100}));
        EXPECT_FALSE(w.readOutsideArea);
    }
    {
        SCOPED_TRACE("a walk inside pages never takes the next area's bytes");
        // The last block begins at 0x4FF40, still inside the area, so it is visited, with its
        // overhang filled with FF.
        const Walk w = walk(allUsed().buffer(), {0x4FD40, 0x4FFFF, RingMode::ToTop});
        EXPECT_EQ(w.pages, (std::vector<qint64>{0x4FD40, 0x4FE40, 0x4FF40}));
        EXPECT_FALSE(w.readOutsideArea);
    }
    {
        SCOPED_TRACE("the third erased page in a row stops the walk");
        Image image = allUsed();
        // Five pages are erased. The walk lists 0x40200 and 0x40300, and the third in the row,
        // 0x40400, ends it without being listed.
        for (qint64 page = 0x40200; page <= 0x40600; page += 0x100)
            image.put(page, QByteArray(0x100, '\xFF'));
        const Walk w = walk(image.buffer(), {0x40000, 0x4FE00, RingMode::NoWrap});
        EXPECT_EQ(w.pages, (std::vector<qint64>{0x40000, 0x40100, 0x40200, 0x40300}));
    }
}

TEST(NextIntervalBlock, StoppedWalkRereadsThePageAndKeepsCountingErasedPages)
{
    const ImageBuffer image = Image().buffer();
    RingMode mode = RingMode::NoWrap;
    // The address already lies one page above the end passed below, so the walk has nowhere to go.
    qint64 address = 0x4FF00;
    // A value other than 0 makes the reset of the position visible.
    int position = 7;
    int erasedRun = 3;
    QByteArray buffer;
    // The call returns false yet still changes its arguments: the address stays, the position goes
    // to 0, the erased count rises from 3 to 4 and the buffer holds the page at the unchanged
    // address.
    EXPECT_TRUE(NextIntervalBlock(mode, image, 0x4FE00, address, position, 0x100, buffer, erasedRun) == false);
    EXPECT_EQ(address, 0x4FF00);
    EXPECT_EQ(position, 0);
    EXPECT_EQ(erasedRun, 4);
    EXPECT_EQ(buffer, QByteArray(0x100, '\xFF'));
}

} // namespace
