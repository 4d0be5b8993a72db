// The proof of a memory copy, on its own: which blocks it reads again and in
// what order, and what proves a copy or puts it in doubt. The reads are
// answered by small instruments in the test, one of them shifting its
// answers as a line out of step does.
#include "link/CopyProof.h"

#include "common/MessageCatalog.h"
#include "support/NumberedMemory.h"

#include <gtest/gtest.h>

#include <QMap>

#include <functional>
#include <numeric>
#include <vector>

namespace {

using CopyProof::Answer;
using Kind = CopyProofEnd::Kind;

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

// An instrument that answers each block at once with the block asked for.
struct InStep {
    const QByteArray& memory;
    QList<int> asked;
    Answer operator()(int block)
    {
        asked.append(block);
        return {Kind::Proven, blockOf(memory, block)};
    }
};

// Markers answered in their place, as asked (each index noted).
struct MarkersInStep {
    QList<int>* asked = nullptr;
    Kind operator()(int index) const
    {
        if (asked)
            asked->append(index);
        return Kind::Proven;
    }
};

CopyProof::Line lineOf(const std::function<Answer(int)>& blocks,
                       const std::function<Kind(int)>& markers = MarkersInStep{})
{
    return {blocks, markers};
}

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
        return {Kind::Proven, answer};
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

// An instrument and its line as the proof meets them: every request is
// answered in order onto one stream that never reorders, each read taking
// what comes first. A request can be answered first by the block asked for
// before it (a late answer come once more), and an answer can be lost. A
// block read that meets a marker's answer, or a marker that meets a block or
// another marker's answer, is out of step, as the link finds it.
class Stream {
public:
    explicit Stream(const QByteArray& memory) : memory_(memory) {}
    // The nth (from 1) request of `block` is answered first by the block
    // asked for before it; its own answer comes behind.
    void previousFirst(int block, int nth) { previousFirst_.append({block, nth}); }
    // The answer to the nth request of `block` is lost.
    void lose(int block, int nth) { lost_.append({block, nth}); }

    Answer block(int block)
    {
        const std::pair<int, int> request{block, ++requests_[block]};
        if (previousFirst_.contains(request) && before_ >= 0)
            stream_.append(Item{-1, blockOf(memory_, before_)});
        before_ = block;
        if (!lost_.contains(request))
            stream_.append(Item{-1, blockOf(memory_, block)});
        if (stream_.isEmpty())
            return {Kind::Unread, {}};
        const Item item = stream_.takeFirst();
        return item.marker >= 0 ? Answer{Kind::OutOfStep, {}} : Answer{Kind::Proven, item.bytes};
    }
    Kind marker(int index)
    {
        stream_.append(Item{index, {}});
        const Item item = stream_.takeFirst();
        return item.marker == index ? Kind::Proven : Kind::OutOfStep;
    }
    CopyProof::Line line()
    {
        return {[this](int b) { return block(b); }, [this](int index) { return marker(index); }};
    }

private:
    struct Item {
        int marker; // -1: a block's bytes
        QByteArray bytes;
    };
    const QByteArray& memory_;
    QList<Item> stream_;
    QMap<int, int> requests_;
    int before_ = -1;
    QList<std::pair<int, int>> previousFirst_;
    QList<std::pair<int, int>> lost_;
};

} // namespace

TEST(CopyProofTest, ItReadsEveryStoredBlockOnceTheLastFirstThenDownwardsBetweenMarkers)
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
        // The proof reads exactly those blocks, in that order, a marker
        // before the first and after each (-1 - index in `asked`).
        const QByteArray memory = numberedMemory();
        InStep instrument{memory, {}};
        const QByteArray image = copied(c.stored, std::ref(instrument));
        instrument.asked.clear();
        QList<int> asked;
        QList<int> markers;
        // Before each block it tells how far it is: the nth of them all.
        QList<std::pair<int, int>> told;
        const auto result = CopyProof::Run(image, c.stored, c.last,
                                           lineOf(
                                               [&](int block) {
                                                   EXPECT_EQ(told.size(), instrument.asked.size() + 1)
                                                       << "told before it is read";
                                                   asked.append(block);
                                                   return instrument(block);
                                               },
                                               [&](int index) {
                                                   asked.append(-1 - index);
                                                   return MarkersInStep{&markers}(index);
                                               }),
                                           [&](int nth, int blocks) {
                                               told.append({nth, blocks});
                                           });
        EXPECT_EQ(instrument.asked, c.order);
        QList<int> expected;
        QList<std::pair<int, int>> counted;
        for (qsizetype nth = 0; nth < c.order.size(); ++nth) {
            if (nth == 0)
                expected.append(-1);
            expected << c.order[nth] << int(-1 - ((nth + 1) % 128));
            counted.append({int(nth) + 1, int(c.order.size())});
        }
        EXPECT_EQ(asked, expected) << "one block between two markers, the index going round the station list";
        EXPECT_EQ(told, counted);
        EXPECT_EQ(result.proven(), !c.order.isEmpty());
        EXPECT_EQ(result.blocksEqual, c.order.size());
        if (c.order.isEmpty()) {
            EXPECT_EQ(result.end.kind, Kind::NothingToProve);
            EXPECT_TRUE(markers.isEmpty()) << "nothing is read for nothing";
        }
    }
}

// Every block read again must equal the copy byte for byte, and every marker
// must be answered in its place; the first read that does not end the proof
// there, as what it was.
TEST(CopyProofTest, OnlyEveryBlockReadTheSameBetweenMarkersInStepProvesTheCopy)
{
    const QByteArray memory = numberedMemory();
    const QList<int> stored = range(0, 15);
    const QByteArray image = copied(stored, InStep{memory, {}});
    const struct {
        const char* name;
        int at;        // the block whose answer differs from the instrument's memory
        Answer answer; // what comes for it
        int marker;    // the marker (by count, from 0) answered otherwise, -1 none
        Kind marked;   // how
        Kind kind;
    } cases[] = {
        {"every block the same", -1, {}, -1, Kind::Proven, Kind::Proven},
        {"the last block answered by the one before",
         15,
         {Kind::Proven, blockOf(memory, 14)},
         -1,
         Kind::Proven,
         Kind::Differs},
        {"a middle block with one byte otherwise",
         7,
         {Kind::Proven, QByteArray(blockOf(memory, 7)).replace(kBlock - 1, 1, "\x21")},
         -1,
         Kind::Proven,
         Kind::Differs},
        {"the first block cut short",
         0,
         {Kind::Proven, blockOf(memory, 0).left(kBlock - 1)},
         -1,
         Kind::Proven,
         Kind::Differs},
        {"erased memory", 3, {Kind::Proven, QByteArray(kBlock, char(0xFF))}, -1, Kind::Proven, Kind::Differs},
        {"bytes nobody asked for", 9, {Kind::OutOfStep, {}}, -1, Kind::Proven, Kind::OutOfStep},
        {"a block not answered", 12, {Kind::Unread, {}}, -1, Kind::Proven, Kind::Unread},
        {"a Cancel", 13, {Kind::Canceled, {}}, -1, Kind::Proven, Kind::Canceled},
        {"the instrument gone", 15, {Kind::InstrumentGone, {}}, -1, Kind::Proven, Kind::InstrumentGone},
        // The marker after block 12 (the fourth block read) is out of step.
        {"a marker answered out of step", 12, {Kind::Proven, blockOf(memory, 12)}, 4, Kind::OutOfStep, Kind::OutOfStep},
        {"the first marker answered out of step",
         15,
         {Kind::Proven, blockOf(memory, 15)},
         0,
         Kind::OutOfStep,
         Kind::OutOfStep},
        {"the last marker not answered", 0, {Kind::Proven, blockOf(memory, 0)}, 16, Kind::Unread, Kind::Unread},
        // A block that differs, and its marker out of step: the answers ran
        // out of step, which is what is told.
        {"a block that differs before a marker out of step",
         9,
         {Kind::Proven, blockOf(memory, 10)},
         7,
         Kind::OutOfStep,
         Kind::OutOfStep},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QList<int> asked;
        int markers = 0;
        const auto result =
            CopyProof::Run(image, stored, 15,
                           lineOf(
                               [&](int block) {
                                   asked.append(block);
                                   return block == c.at ? c.answer : Answer{Kind::Proven, blockOf(memory, block)};
                               },
                               [&](int) { return markers++ == c.marker ? c.marked : Kind::Proven; }));
        EXPECT_EQ(result.end.kind, c.kind);
        EXPECT_EQ(result.proven(), c.kind == Kind::Proven);
        if (c.kind == Kind::Proven) {
            EXPECT_EQ(asked, descending(15, 0));
            EXPECT_EQ(markers, 17);
            continue;
        }
        EXPECT_EQ(result.end.block, c.at);
        if (c.marker == 0) {
            EXPECT_TRUE(asked.isEmpty()) << "no block is read before the first marker is in step";
        } else {
            ASSERT_FALSE(asked.isEmpty());
            EXPECT_EQ(asked.last(), c.at) << "nothing is read after the block that failed";
        }
    }
    // A copy that stored nothing proves nothing.
    const auto none = CopyProof::Run(image, {}, -1, lineOf([](int) { return Answer{}; }));
    EXPECT_EQ(none.end.kind, Kind::NothingToProve);
    EXPECT_FALSE(none.proven());
}

// Each way a proof can end unproven is worded once per language, in the
// string tables: why (for the serial log), and what the operator reads.
TEST(CopyProofTest, EveryEndIsWordedInBothLanguages)
{
    for (const Kind kind : {Kind::NotTried, Kind::Differs, Kind::OutOfStep, Kind::Unread, Kind::Canceled,
                            Kind::InstrumentGone, Kind::NothingToProve}) {
        SCOPED_TRACE(int(kind));
        const CopyProofEnd::Texts texts = CopyProofEnd::textsOf(kind);
        for (const auto language : {MessageCatalog::Language::English, MessageCatalog::Language::Japanese}) {
            EXPECT_FALSE(MessageCatalog::textIn(language, texts.reason, {QStringLiteral("0123")}).isEmpty());
            if (kind == Kind::Canceled)
                continue; // told by the removal as a Cancel or the program's end
            EXPECT_FALSE(MessageCatalog::textIn(language, texts.box).isEmpty());
            EXPECT_FALSE(MessageCatalog::textIn(language, texts.serial).isEmpty());
        }
    }
    EXPECT_EQ(MessageCatalog::textIn(MessageCatalog::Language::English, CopyProofEnd::textsOf(Kind::Differs).reason,
                                     {QStringLiteral("0300")}),
              QStringLiteral("block 0300 read again differs from the copy"));
    EXPECT_EQ(CopyProofEnd::textsOf(Kind::Proven).reason, 0) << "a proven copy has no reason to be unproven";
}

// The copy shifted in the middle: from block 0x200 every block holds the one
// before, until the answer to 0x300 is lost and the line is in step again.
// The last block is right. Read again in step, the first block shifted
// (from the top) differs.
TEST(CopyProofTest, ACopyShiftedInTheMiddleIsNeverProven)
{
    const QByteArray memory = numberedMemory();
    const QList<int> whole = range(0, kBlocks - 1);
    const QByteArray image = copied(whole, Shifting(memory, 0x200, 0x300));
    ASSERT_EQ(blockOf(image, 0x1FF), blockOf(memory, 0x1FF));
    ASSERT_EQ(blockOf(image, 0x200), blockOf(memory, 0x1FF));
    ASSERT_EQ(blockOf(image, 0x2FF), blockOf(memory, 0x2FE));
    ASSERT_EQ(blockOf(image, 0x3FF), blockOf(memory, 0x3FF)) << "the last block is right";
    const auto result = CopyProof::Run(image, whole, 0x3FF, lineOf(InStep{memory, {}}));
    EXPECT_EQ(result.end.kind, Kind::Differs);
    EXPECT_EQ(result.end.block, 0x300);
}

// Memories whose blocks repeat (two blocks in turn, in either phase; erased
// blocks between used ones; all alike), and a line that runs one or two
// answers behind in the copy, in the proof, or both: a late answer come
// first, the answers behind it, until as many are lost. Whatever the blocks
// hold, the proof is proven only when it read in step and the copy is the
// memory; a shift in the proof is found by its markers, whatever it read.
TEST(CopyProofTest, WhateverTheBlocksHoldOnlyACopyThatIsTheMemoryIsProven)
{
    const QByteArray numbered = numberedMemory();
    const auto phaseShifted = [&numbered] {
        QByteArray memory = repeatingMemory(Repeating::AlternatingPair);
        const QByteArray a = blockOf(memory, 0x201);
        const QByteArray b = blockOf(memory, 0x202);
        for (const int block : {0x201, 0x203})
            memory.replace(qint64(block) * kBlock, kBlock, b);
        for (const int block : {0x202, 0x204})
            memory.replace(qint64(block) * kBlock, kBlock, a);
        return memory;
    };
    const struct {
        const char* name;
        QByteArray memory;
    } memories[] = {
        {"A B A B", repeatingMemory(Repeating::AlternatingPair)},
        {"B A B A", phaseShifted()},
        {"FF x FF x", repeatingMemory(Repeating::ErasedBetween)},
        {"all alike", repeatingMemory(Repeating::AllAlike)},
    };
    const QList<int> stored = range(0x1F0, 0x20F);
    for (const auto& m : memories) {
        for (const bool inCopy : {false, true}) {
            for (const bool inProof : {false, true}) {
                for (const int answers : {1, 2}) {
                    SCOPED_TRACE(testing::Message() << m.name << (inCopy ? ", behind in the copy" : "")
                                                    << (inProof ? ", behind in the proof" : "") << " by " << answers);
                    Stream line(m.memory);
                    for (int k = 0; k < answers; ++k) {
                        // The copy reads upwards: 0x202 answered by 0x201 ...
                        if (inCopy) {
                            line.previousFirst(0x202 + k, 1);
                            line.lose(0x202 + answers + k, 1);
                        }
                        // ... the proof downwards: 0x203 answered by 0x204.
                        if (inProof) {
                            line.previousFirst(0x203 + answers - 1 - k, 2);
                            line.lose(0x202 - k, 2);
                        }
                    }
                    QByteArray image(qint64(kBlocks) * kBlock, char(0xFF));
                    for (const int block : stored)
                        image.replace(qint64(block) * kBlock, kBlock, line.block(block).bytes);
                    const bool copyIsMemory =
                        image.mid(0x1F0 * kBlock, 0x20 * kBlock) == m.memory.mid(0x1F0 * kBlock, 0x20 * kBlock);
                    const auto result = CopyProof::Run(image, stored, 0x20F, line.line());
                    EXPECT_EQ(result.proven(), !inProof && copyIsMemory);
                    // A copy shifted below the proof's own shift is found
                    // to differ before the proof reaches its shift.
                    if (inProof && copyIsMemory) {
                        EXPECT_EQ(result.end.kind, Kind::OutOfStep) << "its markers find the shift";
                    } else if (inProof) {
                        EXPECT_TRUE(result.end.kind == Kind::OutOfStep || result.end.kind == Kind::Differs);
                    } else if (!copyIsMemory) {
                        EXPECT_EQ(result.end.kind, Kind::Differs);
                    }
                }
            }
        }
    }
    // Read without markers, as the proof once was, a shift in the proof
    // over A B A B reads as the shifted copy did.
    Stream line(memories[0].memory);
    line.previousFirst(0x202, 1);
    line.lose(0x203, 1);
    line.previousFirst(0x203, 2);
    line.lose(0x202, 2);
    QByteArray image(qint64(kBlocks) * kBlock, char(0xFF));
    for (const int block : stored)
        image.replace(qint64(block) * kBlock, kBlock, line.block(block).bytes);
    bool sameAsCopy = true;
    for (const int block : CopyProof::ReadingOrder(stored, 0x20F))
        sameAsCopy = sameAsCopy && line.block(block).bytes == blockOf(image, block);
    EXPECT_TRUE(sameAsCopy) << "only the markers tell this proof from a good one";
}
