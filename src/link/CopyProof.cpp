#include "link/CopyProof.h"

#include "common/MemoryMap.h"
#include "link/ProofMarker.h"

#include <QByteArrayView>

#include <algorithm>

namespace CopyProof {

namespace {

constexpr int kBlockBytes = int(modBinaryDump::DumpBlockBytes);
constexpr int kLastBlock = modBinaryDump::LastDumpBlock;

bool inMemory(int block)
{
    return block >= 0 && block <= kLastBlock;
}

} // namespace

QList<int> ReadingOrder(const QList<int>& stored, int last)
{
    QList<int> order;
    order.reserve(stored.size() + 1);
    for (const int block : stored) {
        if (inMemory(block) && block != last)
            order.append(block);
    }
    std::sort(order.begin(), order.end(), std::greater<int>());
    order.erase(std::unique(order.begin(), order.end()), order.end());
    // Only a block the copy stored is read again.
    if (inMemory(last) && stored.contains(last))
        order.prepend(last);
    return order;
}

CopyProofEnd ReadInStep(const QList<int>& blocks, const Line& line, const Take& take, const Progress& told)
{
    using Kind = CopyProofEnd::Kind;
    if (blocks.isEmpty())
        return {Kind::NothingToProve, -1};
    for (const int block : blocks) {
        if (!inMemory(block))
            return {Kind::NothingToProve, block};
    }
    int markers = 0;
    CopyProofEnd end{Kind::Proven, -1};
    // A marker's answer in its place shows every answer before it in too.
    const auto inStep = [&](int block) {
        const int index = ProofMarker::indexOf(markers++);
        const Kind kind = line.readMarker(index);
        if (kind != Kind::Proven)
            end = {kind, block, index};
        return kind == Kind::Proven;
    };
    if (!inStep(blocks.first()))
        return end;
    for (qsizetype nth = 0; nth < blocks.size(); ++nth) {
        const int block = blocks[nth];
        if (told)
            told(int(nth) + 1, int(blocks.size()));
        const Answer answer = line.readBlock(block);
        if (answer.kind != Kind::Proven)
            return {answer.kind, block};
        // The block is the memory's only once the marker after it is in
        // step: until then it may be another read's late answer, which is
        // told as answers out of step, not as a block that reads otherwise.
        if (!inStep(block))
            return end;
        if (const Kind taken = take(block, answer.bytes); taken != Kind::Proven)
            return {taken, block};
    }
    return end;
}

Result Run(const QByteArray& image, const QList<int>& stored, int last, const Line& line, const Progress& told)
{
    using Kind = CopyProofEnd::Kind;
    Result result;
    result.end = ReadInStep(
        ReadingOrder(stored, last), line,
        [&](int block, const QByteArray& bytes) {
            const qint64 offset = qint64(block) * kBlockBytes;
            const bool same = offset + kBlockBytes <= image.size() && bytes.size() == kBlockBytes
                && QByteArrayView(image).sliced(offset, kBlockBytes) == QByteArrayView(bytes);
            if (!same)
                return Kind::Differs;
            ++result.blocksEqual;
            return Kind::Proven;
        },
        told);
    return result;
}

} // namespace CopyProof
