#pragma once
// Clearing the instrument's memory, on every path that does it (the download
// page's "Clear Logger Data" and the automatic mode's data removal). The
// clear runs for half a minute and more with nothing on the line, and an
// instrument unplugged meanwhile may be left half erased: the log box says to
// keep it connected, the progress window shows how long it has run and when
// the link next asks whether it has finished. Afterwards a clear the
// instrument never confirmed is told as what it is: perhaps erased, or still
// running when it kept saying so.
#include <functional>

class DownloadReport;
class LinkOperations;

namespace DataClear {

enum class Outcome {
    Cleared,     // the instrument confirmed the clear
    Kept,        // not sent: the memory is as it was
    Refused,     // refused by the instrument: the memory is as it was
    Unconfirmed, // sent and never confirmed: the memory may be erased
    // Sent, and the instrument said it was still clearing until the link
    // stopped asking: the memory may be partly erased, and the instrument is
    // not to be switched off.
    StillClearing,
    Withheld, // not sent: another instrument answers (the check told the operator)
};

enum class Path {
    Asked,           // the operator's "Clear Logger Data"
    AfterStoredCopy, // the automatic removal: only after the copy is proven against the instrument
};

// Asked just before the clear would go out: true when the instrument that
// answers is the one the operator's pages were read from (IdentityCheck).
// False withholds the clear; the check has told the operator why.
using SameInstrument = std::function<bool()>;

// Runs the link's clear with the window showing it; writes no outcome line.
// Every clear first asks `sameInstrument`. After a copy, the window shows how
// far the proof of the copy is while it runs; a copy that cannot be proven
// (a Cancel of the proof too) keeps the memory, and nothing says that a
// clear begins: LinkOperations::ProofEnded says why.
Outcome Run(LinkOperations& link, DownloadReport& report, const SameInstrument& sameInstrument,
            Path path = Path::Asked);

// The log box and serial log line of an Unconfirmed clear.
void TellUnconfirmed(LinkOperations& link, DownloadReport& report);
// The same of a Refused one, with how the memory can be cleared later.
void TellRefused(LinkOperations& link, DownloadReport& report);
// The same of a StillClearing one, with what the operator is to do.
void TellStillClearing(LinkOperations& link, DownloadReport& report);

} // namespace DataClear
