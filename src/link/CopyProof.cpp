#include "link/CopyProof.h"

#include "common/MemoryMap.h"
#include "link/LinkFrame.h"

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

QString Result::why() const
{
    const QString name = QLatin1String(LinkFrame::blockNumber(qMax(block, 0)));
    switch (outcome) {
    case Outcome::Proven:
        return {};
    case Outcome::Differs:
        return QStringLiteral("block %1 read otherwise when asked for again").arg(name);
    case Outcome::OutOfStep:
        return QStringLiteral("bytes came unasked while block %1 was read again").arg(name);
    case Outcome::Unread:
        return QStringLiteral("block %1 not read again").arg(name);
    case Outcome::Canceled:
        return QStringLiteral("canceled, block %1 not read again").arg(name);
    case Outcome::InstrumentGone:
        return QStringLiteral("the instrument left the line, block %1 not read again").arg(name);
    case Outcome::NothingToProve:
        break;
    }
    return QStringLiteral("no block to read again");
}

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

Result Run(const QByteArray& image, const QList<int>& stored, int last, const Reader& read, const Progress& told)
{
    Result result;
    const QList<int> order = ReadingOrder(stored, last);
    for (qsizetype nth = 0; nth < order.size(); ++nth) {
        const int block = order[nth];
        result.block = block;
        if (told)
            told(int(nth) + 1, int(order.size()));
        const qint64 offset = qint64(block) * kBlockBytes;
        const Answer answer = read(block);
        switch (answer.kind) {
        case Answer::Kind::OutOfStep:
            result.outcome = Outcome::OutOfStep;
            return result;
        case Answer::Kind::Unread:
            result.outcome = Outcome::Unread;
            return result;
        case Answer::Kind::Canceled:
            result.outcome = Outcome::Canceled;
            return result;
        case Answer::Kind::InstrumentGone:
            result.outcome = Outcome::InstrumentGone;
            return result;
        case Answer::Kind::Block:
            break;
        }
        const bool same = offset + kBlockBytes <= image.size() && answer.bytes.size() == kBlockBytes
            && QByteArrayView(image).sliced(offset, kBlockBytes) == QByteArrayView(answer.bytes);
        if (!same) {
            result.outcome = Outcome::Differs;
            return result;
        }
        ++result.blocksEqual;
    }
    result.outcome = result.blocksEqual > 0 ? Outcome::Proven : Outcome::NothingToProve;
    if (result.outcome == Outcome::NothingToProve)
        result.block = -1;
    return result;
}

} // namespace CopyProof
