#include "link/ProofMarker.h"

#include "link/LinkFrame.h"

namespace ProofMarker {

namespace {

// A station-list entry is 16 characters; a few more are taken as the same
// entry padded otherwise, never a frame of another kind.
constexpr int kLongestEntry = 20;

} // namespace

QByteArray request(int index)
{
    return QByteArrayLiteral("XS,R,") + LinkFrame::blockNumber(indexOf(index));
}

bool answers(const QByteArray& frame, int index)
{
    using namespace LinkFrame;
    const qsizetype size = frame.size();
    if (size < Overhead || frame.at(0) != STX || frame.back() != EOT || frame.at(size - 4) != ETX
        || frame.mid(1, 4) != Address || hasBadChecksum(frame))
        return false;
    const QByteArray body = frame.mid(5, size - Overhead);
    const QByteArray head = request(index) + ',';
    if (!body.startsWith(head) || body.size() > head.size() + kLongestEntry)
        return false;
    for (qsizetype at = head.size(); at < body.size(); ++at) {
        const auto c = static_cast<unsigned char>(body.at(at));
        if (c < 0x20 || c > 0x7E)
            return false;
    }
    return true;
}

} // namespace ProofMarker
