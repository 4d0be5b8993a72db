#pragma once
// The marker reads of the proof of a memory copy: a read of the station list
// whose answer names the entry asked for ("XS,R,0005" is answered
// "XS,R,0005,<entry>"), sent before the proof's first block, between every
// two of its blocks and after its last. Its answer shows that the answers
// are in step with the requests (CopyProof says why that is enough). Only
// what names the answer counts: what the entry holds is the instrument's
// own (any bytes, written there by whatever wrote its list) and is neither
// used nor judged, and the station list on the pages is not touched by it.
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

// What a frame that came for marker `index` is.
enum class Answer {
    // Its answer: one whole frame (its form, a right checksum, closed by
    // EOT) whose body begins with the head "XS,R" and whose first field, as
    // every reply's fields are split (a comma or a CR between two), is the
    // index asked for.
    Named,
    // The answer to something else: not one whole unspoilt frame, the
    // answer to another command, or a station-list answer naming another
    // entry (another index, the station's own "****").
    Other,
    // A whole station-list answer whose first field names no entry at all
    // ("0005x", "5", nothing): it came in the marker's place, but it shows
    // nothing of what it answers.
    Unreadable,
};

// `frame` is what came, STX to its terminator, as received.
Answer judge(const QByteArray& frame, int index);

} // namespace ProofMarker
