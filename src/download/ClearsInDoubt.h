#pragma once
// The instruments whose memory clear this program sent and could not see
// end: each may still be clearing, and an instrument switched off in the
// middle of its clear could be left half erased. Held by the instrument's
// identity, not by the connection: one left clearing falls silent, and
// answers again only as a new connection. An entry goes only when that
// instrument itself answers that it has finished (or the program ends): a
// refusal of another clear says it is busy, not done. What it holds names
// the clear when the instrument is left on; whether it is left on rests on
// the instrument's own answer, asked before every power off (PowerOff), so
// that nothing is lost with this list at a restart.
#include "model/InstrumentIdentity.h"

#include <QList>

class ClearsInDoubt {
public:
    // A clear of `instrument` may still be running.
    void mayRun(const InstrumentIdentity& instrument);
    // `instrument` answered that it has finished clearing.
    void over(const InstrumentIdentity& instrument);
    bool holds(const InstrumentIdentity& instrument) const;

private:
    QList<InstrumentIdentity> instruments_;
};
