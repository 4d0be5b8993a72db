#include "download/ClearReadBack.h"

#include "support/ImageBuilder.h"

#include <gtest/gtest.h>

namespace {

constexpr qint64 Snapshots = 0x30000;
constexpr qint64 AlarmEvents = 0x50000;
constexpr qint64 Histories = 0x70000;
constexpr qint64 Intervals = 0x40000;
constexpr qint64 PowerEvents = 0x00000;

HeaderSpec headerOf(quint16 logNo, int second)
{
    HeaderSpec header = FourGasLog::header("SN00000001", logNo, ImageBytes::date(2024, 3, 1, 10, 0, second));
    return header;
}

// A page that begins with a log header of `logNo`, dated `second`.
QByteArray headerPage(quint16 logNo, int second)
{
    QByteArray page = headerOf(logNo, second).encode();
    page.append(QByteArray(256 - page.size(), char(0x11)));
    return page;
}

QList<QByteArray> blocksOf(const QByteArray& image, const QList<int>& blocks)
{
    QList<QByteArray> contents;
    for (int block : blocks)
        contents.append(image.mid(qint64(block) * 512, 512));
    return contents;
}

ClearReadBack::Shows judged(const QByteArray& before, const QByteArray& after)
{
    const QList<ClearReadBack::Witness> witnesses = ClearReadBack::Witnesses(before);
    const QList<int> blocks = ClearReadBack::BlocksOf(witnesses);
    return ClearReadBack::Judge(witnesses, blocks, blocksOf(after, blocks));
}

} // namespace

// The pages that witness a clear: in every area the clear erases, the page
// where its first log begins; never the power events, which it keeps; an
// area with nothing in use gives none.
TEST(ClearReadBack, EachAreaTheClearErasesGivesThePageWhereItsFirstLogBegins)
{
    ImageBuilder image;
    image.put(PowerEvents, QByteArray::fromHex("0001180301100000"));
    // Snapshots: two logs, the first in slot 3.
    image.put(Snapshots + 3 * 256, headerPage(7, 1));
    image.put(Snapshots + 9 * 256, headerPage(8, 2));
    // Histories: an odd page in front of the first header: the header counts.
    image.put(Histories, QByteArray(16, char(0x42)));
    image.put(Histories + 256, headerPage(3, 3));
    // Alarm events: only a page in use that holds no header.
    image.put(AlarmEvents + 512, QByteArray(20, char(0x33)));

    const QList<ClearReadBack::Witness> witnesses = ClearReadBack::Witnesses(image.bytes());
    ASSERT_EQ(witnesses.size(), 3);
    EXPECT_EQ(witnesses[0].address, Snapshots + 3 * 256);
    EXPECT_EQ(witnesses[0].held, headerPage(7, 1).left(witnesses[0].held.size()));
    EXPECT_GT(witnesses[0].held.size(), 60) << "the whole header, through its date";
    EXPECT_EQ(witnesses[1].address, AlarmEvents + 512);
    EXPECT_EQ(witnesses[1].held, QByteArray(16, char(0x33)));
    EXPECT_EQ(witnesses[2].address, Histories + 256);
    EXPECT_EQ(ClearReadBack::BlocksOf(witnesses),
              (QList<int>{(Snapshots + 768) / 512, (AlarmEvents + 512) / 512, (Histories + 256) / 512}));
    EXPECT_TRUE(ClearReadBack::Witnesses(ImageBuilder().bytes()).isEmpty()) << "nothing to lose";
    EXPECT_TRUE(ClearReadBack::Witnesses(QByteArray()).isEmpty()) << "no bytes read as erased";
}

// The interval ring's data sections begin with the header's marker too: only
// a header type byte makes a page a log's first.
TEST(ClearReadBack, InTheIntervalRingOnlyAHeaderBeginsALog)
{
    ImageBuilder image;
    QByteArray section = QByteArray::fromHex("EEEE0000") + QByteArray(1, char(0x81)) + QByteArray(40, char(0x22));
    image.put(Intervals, section);
    image.put(Intervals + 256, headerPage(4, 4));
    const QList<ClearReadBack::Witness> witnesses = ClearReadBack::Witnesses(image.bytes());
    ASSERT_EQ(witnesses.size(), 1);
    EXPECT_EQ(witnesses[0].address, Intervals + 256);
}

// What the memory read after the clear shows: cleared only where every page
// that held a log's first header reads erased or holds another log begun
// since; the same header in the same place is a clear that did not happen.
TEST(ClearReadBack, TheMemoryReadBackShowsWhetherTheClearHappened)
{
    ImageBuilder before;
    before.put(Snapshots, headerPage(1, 10));
    before.put(Histories, headerPage(2, 20));
    before.put(PowerEvents, QByteArray::fromHex("0001180301100000"));

    ImageBuilder erased;
    erased.put(PowerEvents, QByteArray::fromHex("0001180301100000")); // kept by the clear
    ImageBuilder newLog = erased;
    newLog.put(Snapshots, headerPage(1, 59)); // a snapshot taken since: log 1 again
    ImageBuilder partly = erased;
    partly.put(Histories, headerPage(2, 20));
    ImageBuilder grown = before;
    grown.put(Snapshots + 200, QByteArray(40, char(0x55))); // items behind the header, not the header

    using Shows = ClearReadBack::Shows;
    const struct {
        const char* name;
        const QByteArray& after;
        Shows shows;
    } cases[] = {
        {"erased", erased.bytes(), Shows::Erased},
        {"a new log in the same place", newLog.bytes(), Shows::Erased},
        {"never cleared", before.bytes(), Shows::Kept},
        {"never cleared, a log grown behind its header", grown.bytes(), Shows::Kept},
        {"one area erased, one not", partly.bytes(), Shows::Partly},
    };
    for (const auto& c : cases)
        EXPECT_EQ(judged(before.bytes(), c.after), c.shows) << c.name;
}

// A page not read back shows nothing either way, and so is never taken as
// erased; no page at all is no proof either.
TEST(ClearReadBack, APageNotReadBackShowsNoClear)
{
    ImageBuilder before;
    before.put(Snapshots, headerPage(1, 10));
    const QList<ClearReadBack::Witness> witnesses = ClearReadBack::Witnesses(before.bytes());
    const QList<int> blocks = ClearReadBack::BlocksOf(witnesses);
    EXPECT_EQ(ClearReadBack::Judge(witnesses, blocks, {}), ClearReadBack::Shows::Partly);
    EXPECT_EQ(ClearReadBack::Judge(witnesses, blocks, {QByteArray(100, char(0xFF))}), ClearReadBack::Shows::Partly);
    EXPECT_EQ(ClearReadBack::Judge({}, {}, {}), ClearReadBack::Shows::Partly) << "no witness, no proof";
}

// A ring wrapped to its bottom page holds its logs above an erased first
// block: its witness is where its first log lies, not the first block. The
// power events' first log is found the same way, apart from the others.
TEST(ClearReadBack, AWrappedRingsWitnessLiesAboveItsErasedFirstBlock)
{
    ImageBuilder memory;
    memory.put(Snapshots + 4096, headerPage(6, 6)); // beyond the first block
    memory.put(PowerEvents + 1024, QByteArray::fromHex("0001180301100000"));
    const QList<ClearReadBack::Witness> witnesses = ClearReadBack::Witnesses(memory.bytes());
    ASSERT_EQ(witnesses.size(), 1);
    EXPECT_EQ(witnesses[0].address, Snapshots + 4096);
    const std::optional<ClearReadBack::Witness> power = ClearReadBack::PowerEventWitness(memory.bytes());
    ASSERT_TRUE(power.has_value());
    EXPECT_EQ(power->address, PowerEvents + 1024);
    EXPECT_FALSE(ClearReadBack::PowerEventWitness(ImageBuilder().bytes()).has_value());
}
