#pragma once
// The marker reads of the proof of a memory copy: a read of the station list
// whose answer names the entry asked for ("XS,R,0005" is answered
// "XS,R,0005,<entry>"), sent before the proof's first block, between every
// two of its blocks and after its last. Its answer shows that the answers
// are in step with the requests (CopyProof says why that is enough); what
// the entry holds is not used, and the station list on the pages is not
// touched by it.
#include <QByteArray>

namespace ProofMarker {

// The markers cycle through the entries of the station list, so an answer
// to one marker is never taken for the answer to the next.
constexpr int Indexes = 128;
constexpr int indexOf(int nth)
{
    return nth % Indexes;
}

// The request body of marker `index` (0 to 127).
QByteArray request(int index);

// True when `frame` (STX to its terminator, as received) is one whole,
// unspoilt answer to request(index): the frame's form with a right checksum,
// closed by EOT, its body the request's code and index, a comma and an entry
// of printable characters no longer than an entry can be.
bool answers(const QByteArray& frame, int index);

} // namespace ProofMarker
