// The proof of a memory copy, on its own: which blocks it reads again and in
// what order, and what proves a copy or puts it in doubt. The reads are
// answered by small instruments in the test, one of them shifting its
// answers as a line out of step does.
#include "link/CopyProof.h"

#include "support/NumberedMemory.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <vector>

namespace {

using CopyProof::Answer;
using CopyProof::Outcome;
using Kind = CopyProof::Answer::Kind;

constexpr int kBlock = 512;
constexpr int kBlocks = 1024;

QList<int> range(int first, int last)
{
    QList<int> blocks;
    for (int block = first; block <= last; ++block)
        blocks.append(block);
    return blocks;
}

QList<int> descending(int high, int low)
{
    QList<int> blocks;
    for (int block = high; block >= low; --block)
        blocks.append(block);
    return blocks;
}

QByteArray blockOf(const QByteArray& memory, int block)
{
    return memory.mid(qint64(block) * kBlock, kBlock);
}

// An instrument that answers each request at once with the block asked for.
struct InStep {
    const QByteArray& memory;
    QList<int> asked;
    Answer operator()(int block)
    {
        asked.append(block);
        return {Kind::Block, blockOf(memory, block)};
    }
};

// An instrument whose line fell out of step as in the field: the request for
// `from` is answered with the block before it, its own answer comes with the
// next request, and so on (each answer one behind its request) until the
// answer to `lost` is lost on the line and the answers are in step again.
class Shifting {
public:
    Shifting(const QByteArray& memory, int from, int lost) : memory_(memory), from_(from), lost_(lost) {}
    Answer operator()(int block)
    {
        QByteArray answer = blockOf(memory_, block);
        if (block == from_) {
            answer = blockOf(memory_, block - 1);
            owed_ = block;
        } else if (owed_ >= 0) {
            answer = blockOf(memory_, owed_);
            owed_ = block == lost_ ? -1 : block;
        }
        return {Kind::Block, answer};
    }

private:
    const QByteArray& memory_;
    int from_;
    int lost_;
    int owed_ = -1;
};

// The image a copy of blocks `blocks`, read in that order, made of what the
// instrument answered.
QByteArray copied(const QList<int>& blocks, const std::function<Answer(int)>& instrument)
{
    QByteArray image(qint64(kBlocks) * kBlock, char(0xFF));
    for (const int block : blocks)
        image.replace(qint64(block) * kBlock, kBlock, instrument(block).bytes);
    return image;
}

} // namespace

TEST(CopyProofTest, ItReadsEveryStoredBlockOnceTheLastFirstThenDownwards)
{
    // The blocks a fast copy of a memory with few logs reads, in its order.
    QList<int> fast{0, 64, 65, 66, 128, 152, 511, 384, 385, 386, 639, 512, 513, 514, 640, 704, 705, 706};
    fast += {768, 832, 833, 834, 896, 960, 961, 962};
    QList<int> fastOrder{962, 961, 960, 896, 834, 833, 832, 768, 706, 705, 704, 640, 639, 514, 513, 512, 511, 386};
    fastOrder += {385, 384, 152, 128, 66, 65, 64, 0};
    const struct {
        const char* name;
        QList<int> stored;
        int last;
        QList<int> order;
    } cases[] = {
        {"the whole memory", range(0, 1023), 1023, descending(1023, 0)},
        {"a fast copy", fast, 962, fastOrder},
        {"a range read last that is not the highest", {900, 901, 10, 11}, 11, {11, 901, 900, 10}},
        {"a block stored twice", {5, 6, 5}, 5, {5, 6}},
        {"blocks outside the memory", {-1, 3, 1024}, 3, {3}},
        {"a last block the copy did not store", {1, 2}, 7, {2, 1}},
        {"nothing stored", {}, -1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Compared as vectors: Qt 6.4 compares two lists of ints with memcmp
        // even when they are empty, and passes it the null data of an empty
        // list made from {}, which is undefined (UBSan stops there).
        const QList<int> order = CopyProof::ReadingOrder(c.stored, c.last);
        EXPECT_EQ(std::vector<int>(order.begin(), order.end()), std::vector<int>(c.order.begin(), c.order.end()));
        // The proof reads exactly those blocks, in that order.
        const QByteArray memory = numberedMemory();
        InStep instrument{memory, {}};
        // Before each block it tells how far it is: the nth of them all.
        QList<std::pair<int, int>> told;
        const auto result = CopyProof::Run(
            copied(c.stored, std::ref(instrument)), c.stored, c.last,
            [&](int block) {
                EXPECT_EQ(told.size(), instrument.asked.size() - c.stored.size() + 1) << "told before it is read";
                return instrument(block);
            },
            [&](int nth, int blocks) {
                told.append({nth, blocks});
            });
        instrument.asked.remove(0, qMin(instrument.asked.size(), qsizetype(c.stored.size())));
        EXPECT_EQ(instrument.asked, c.order);
        QList<std::pair<int, int>> counted;
        for (int nth = 1; nth <= c.order.size(); ++nth)
            counted.append({nth, int(c.order.size())});
        EXPECT_EQ(told, counted);
        EXPECT_EQ(result.proven(), !c.order.isEmpty());
        EXPECT_EQ(result.blocksEqual, c.order.size());
    }
}

// Every block read again must equal the copy byte for byte; the first that
// does not, or that is not read, ends the proof there.
TEST(CopyProofTest, OnlyEveryBlockReadTheSameAgainProvesTheCopy)
{
    const QByteArray memory = numberedMemory();
    const QList<int> stored = range(0, 15);
    const QByteArray image = copied(stored, InStep{memory, {}});
    const struct {
        const char* name;
        int at;        // the block whose answer differs from the instrument's memory
        Answer answer; // what comes for it
        Outcome outcome;
        QString why;
    } cases[] = {
        {"every block the same", -1, {}, Outcome::Proven, {}},
        {"the last block answered by the one before",
         15,
         {Kind::Block, blockOf(memory, 14)},
         Outcome::Differs,
         QStringLiteral("block 000F read otherwise when asked for again")},
        {"a middle block with one byte otherwise",
         7,
         {Kind::Block, QByteArray(blockOf(memory, 7)).replace(kBlock - 1, 1, "\x21")},
         Outcome::Differs,
         QStringLiteral("block 0007 read otherwise when asked for again")},
        {"the first block cut short", 0, {Kind::Block, blockOf(memory, 0).left(kBlock - 1)}, Outcome::Differs, {}},
        {"erased memory", 3, {Kind::Block, QByteArray(kBlock, char(0xFF))}, Outcome::Differs, {}},
        {"bytes nobody asked for",
         9,
         {Kind::OutOfStep, {}},
         Outcome::OutOfStep,
         QStringLiteral("bytes came unasked while block 0009 was read again")},
        {"a block not answered", 12, {Kind::Unread, {}}, Outcome::Unread, QStringLiteral("block 000C not read again")},
        {"a Cancel",
         13,
         {Kind::Canceled, {}},
         Outcome::Canceled,
         QStringLiteral("canceled, block 000D not read again")},
        {"the instrument gone",
         15,
         {Kind::InstrumentGone, {}},
         Outcome::InstrumentGone,
         QStringLiteral("the instrument left the line, block 000F not read again")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QList<int> asked;
        const auto result = CopyProof::Run(image, stored, 15, [&](int block) {
            asked.append(block);
            return block == c.at ? c.answer : Answer{Kind::Block, blockOf(memory, block)};
        });
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.proven(), c.outcome == Outcome::Proven);
        if (c.outcome == Outcome::Proven) {
            EXPECT_EQ(asked, descending(15, 0));
            EXPECT_TRUE(result.why().isEmpty());
            continue;
        }
        EXPECT_EQ(result.block, c.at);
        EXPECT_EQ(asked.last(), c.at) << "nothing is read after the block that failed";
        if (!c.why.isEmpty()) {
            EXPECT_EQ(result.why(), c.why);
        }
    }
    // A copy that stored nothing proves nothing.
    const auto none = CopyProof::Run(image, {}, -1, [](int) { return Answer{}; });
    EXPECT_EQ(none.outcome, Outcome::NothingToProve);
    EXPECT_FALSE(none.why().isEmpty());
}

// The copy shifted in the middle: from block 0x200 every block holds the one
// before, until the answer to 0x300 is lost and the line is in step again.
// The last block is right. The proof finds the shift, also when the
// instrument shifts the same way again while it is read: read downwards, a
// shift gives each block the one after it, never the one before.
TEST(CopyProofTest, ACopyShiftedInTheMiddleIsNeverProven)
{
    const QByteArray memory = numberedMemory();
    const QList<int> whole = range(0, kBlocks - 1);
    const QByteArray image = copied(whole, Shifting(memory, 0x200, 0x300));
    ASSERT_EQ(blockOf(image, 0x1FF), blockOf(memory, 0x1FF));
    ASSERT_EQ(blockOf(image, 0x200), blockOf(memory, 0x1FF));
    ASSERT_EQ(blockOf(image, 0x2FF), blockOf(memory, 0x2FE));
    ASSERT_EQ(blockOf(image, 0x3FF), blockOf(memory, 0x3FF)) << "the last block is right";

    const struct {
        const char* name;
        std::function<Answer(int)> instrument;
        int at;
    } cases[] = {
        {"in step", InStep{memory, {}}, 0x300},
        {"shifting again at 0x200", Shifting(memory, 0x200, 0x300), 0x300},
        {"shifting again at 0x300", Shifting(memory, 0x300, 0x1FF), 0x2FF},
        {"shifting from its first read", Shifting(memory, 0x3FF, 0), 0x3FF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = CopyProof::Run(image, whole, 0x3FF, c.instrument);
        EXPECT_EQ(result.outcome, Outcome::Differs);
        EXPECT_EQ(result.block, c.at);
    }
    // Read in the copy's own order, the same shift would have read as the
    // copy: the order is what keeps it out.
    Shifting again(memory, 0x200, 0x300);
    bool sameAsCopy = true;
    for (const int block : whole)
        sameAsCopy = sameAsCopy && again(block).bytes == blockOf(image, block);
    EXPECT_TRUE(sameAsCopy);
}
