#pragma once
// Clearing the instrument's memory, on every path that does it (the download
// page's "Clear Logger Data" and the automatic mode's data removal), one road
// for both: the whole memory is read in step and proven first (the automatic
// mode's download, the button's read before its question), and the clear
// rests on that copy. The clear runs for half a minute and more with nothing
// on the line, and an instrument unplugged meanwhile may be left half erased:
// the log box says to keep it connected, the progress window shows how long
// it has run and when the link next asks whether it has finished. Afterwards
// a clear the instrument never confirmed is told as it ended (ClearEnd, from
// the link): refused, perhaps erased, or still running as it was last heard
// of (busy, fallen silent, not checked, disconnected, the program stopped
// first).
//
// A clear is told done only when the instrument that was cleared shows it:
// after the last "finished" the pages where its logs began, as the copy
// gives them, are read back (ClearReadBack) and then its identity; any
// instrument answers "finished" when it has nothing to clear, so that answer
// alone is no evidence, and a copy that holds nothing the clear erases gives
// no page to read back: such a clear is not sent (nothing to clear). A clear
// that may still be running stays with the instrument's identity
// (ClearsInDoubt) until it answers that it has finished.
#include "link/ClearEnd.h"
#include "model/InstrumentIdentity.h"

#include <functional>
#include <optional>

class ClearsInDoubt;
class DownloadReport;
class LinkOperations;

namespace DataClear {

// Asked just before the clear would go out: true when the instrument that
// answers is the one the operator's pages were read from (IdentityCheck).
// False withholds the clear; the check has told the operator why.
using SameInstrument = std::function<bool()>;

// The instrument to clear: its identity as the pages were read with it, the
// check that it is the one answering, and the clears left in doubt.
struct Target {
    InstrumentIdentity identity;
    SameInstrument sameInstrument;
    ClearsInDoubt& inDoubt;
};

// Runs the link's clear with the window showing it; writes no outcome line.
// It rests on the copy the link made last, read whole and proven: NotSent
// when there is none or it is in doubt since (LinkOperations::CopyInDoubt),
// NothingToClear when it holds nothing the clear erases. Every clear sent
// first asks `sameInstrument`, just before it leaves: none when it withheld
// the clear (the operator was told why). Otherwise how it ended: Confirmed
// only when, after the last "finished", the memory read back shows the
// copy's logs erased and the instrument answering is the one cleared; the
// power events' first page is read back then too, and told, never held
// against the clear.
std::optional<ClearEnd> Run(LinkOperations& link, DownloadReport& report, const Target& target);

// How a clear that ended as it did is told (text ids; 0 for none).
struct Told {
    // The removal's failure line comes first: no answer of the instrument
    // said it took the clear (a clear it said it runs is no plain failure).
    bool failed;
    // The end's own line, in the log box and the serial log: what the
    // instrument said, what it means for its memory, what to do.
    int line;
    // The automatic mode's last line once the logs are stored: where they
    // are now (~1 the log database).
    int where;
};
Told ToldOf(ClearEnd end);

// The log box and serial log line of an end not confirmed (ToldOf's line).
void Tell(LinkOperations& link, DownloadReport& report, ClearEnd end);

// How the operator's "Clear Logger Data" ended, in the log box and the
// serial log: complete when confirmed; nothing more when it was withheld
// (none: the check told why); otherwise a failure (no response when the
// link was not `connected`) and the end's own line, or only that line for a
// clear the instrument said it runs.
void TellAsked(LinkOperations& link, DownloadReport& report, std::optional<ClearEnd> end, bool connected);

} // namespace DataClear
