#include "link/ProofMarker.h"

#include "link/LinkFrame.h"
#include "link/ReplyFields.h"

namespace ProofMarker {

namespace {

// The code of the station-list read, as the head of its answer repeats it.
const QByteArray kCode = QByteArrayLiteral("XS,R");

bool wholeFrame(const QByteArray& frame)
{
    using namespace LinkFrame;
    const qsizetype size = frame.size();
    return size >= Overhead && frame.at(0) == STX && frame.back() == EOT && frame.at(size - 4) == ETX
        && frame.mid(1, 4) == Address && !hasBadChecksum(frame);
}

// The head as sent, before its first field: a comma, or a CR, which
// separates fields as a comma does.
bool stationListHead(const QByteArray& frame)
{
    const QByteArray body = frame.mid(5, frame.size() - LinkFrame::Overhead);
    return body.startsWith(kCode) && body.size() > kCode.size()
        && (body.at(kCode.size()) == ',' || body.at(kCode.size()) == LinkFrame::CR);
}

// An entry as a station-list answer names one: four hexadecimal digits
// (either case, as every hexadecimal field), or the station's own "****".
bool namesAnEntry(const QByteArray& field)
{
    return field == "****" || (field.size() == 4 && LinkFrame::isHexField(field));
}

} // namespace

QByteArray request(int index)
{
    return kCode + ',' + LinkFrame::blockNumber(indexOf(index));
}

Answer judge(const QByteArray& frame, int index)
{
    if (!wholeFrame(frame) || !stationListHead(frame))
        return Answer::Other;
    const QByteArray first = ReplyFields::split(ReplyFields::of(frame).fields).value(0);
    if (!namesAnEntry(first))
        return Answer::Unreadable;
    return first.toUpper() == LinkFrame::blockNumber(indexOf(index)) ? Answer::Named : Answer::Other;
}

} // namespace ProofMarker
