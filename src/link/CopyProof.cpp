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

Result Run(const QByteArray& image, const QList<int>& stored, int last, const Line& line, const Progress& told)
{
    using Kind = CopyProofEnd::Kind;
    Result result;
    const QList<int> order = ReadingOrder(stored, last);
    if (order.isEmpty())
        return result;
    int markers = 0;
    // A marker's answer in its place shows every answer before it in too.
    const auto inStep = [&](int block) {
        const int index = ProofMarker::indexOf(markers++);
        const Kind kind = line.readMarker(index);
        if (kind != Kind::Proven)
            result.end = {kind, block, index};
        return kind == Kind::Proven;
    };
    if (!inStep(order.first()))
        return result;
    for (qsizetype nth = 0; nth < order.size(); ++nth) {
        const int block = order[nth];
        if (told)
            told(int(nth) + 1, int(order.size()));
        const Answer answer = line.readBlock(block);
        if (answer.kind != Kind::Proven) {
            result.end = {answer.kind, block};
            return result;
        }
        // The block is the memory's only once the marker after it is in
        // step: until then it may be another read's late answer, which is
        // told as answers out of step, not as a memory that differs.
        if (!inStep(block))
            return result;
        const qint64 offset = qint64(block) * kBlockBytes;
        const bool same = offset + kBlockBytes <= image.size() && answer.bytes.size() == kBlockBytes
            && QByteArrayView(image).sliced(offset, kBlockBytes) == QByteArrayView(answer.bytes);
        if (!same) {
            result.end = {Kind::Differs, block};
            return result;
        }
        ++result.blocksEqual;
    }
    result.end = {Kind::Proven, -1};
    return result;
}

} // namespace CopyProof
