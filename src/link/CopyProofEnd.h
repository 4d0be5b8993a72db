#pragma once
// How the proof of a memory copy against the instrument ended, and at which
// block: what the proof finds, what the link records, and what the download's
// sequences tell the operator from. The proof reads each block and each of
// its markers as one of these too: Proven then says that read came as asked.
//
// Each kind is worded once per language, in the string tables: textsOf gives
// its texts, the reason the serial log names (in English, for a support
// engineer) and the box and serial line the operator reads.
#include "link/LinkFrame.h"
#include "link/ProofMarker.h"

#include <QString>

struct CopyProofEnd {
    enum class Kind {
        NotTried,       // no proof ran (the copy was in doubt before it)
        Proven,         // every block read again was the same
        Differs,        // a block read again differs from the copy
        OutOfStep,      // the answers came out of step with the requests
        Unread,         // a block or a marker was not answered in time
        Canceled,       // the operator's Cancel or the program's stop ended it
        InstrumentGone, // the instrument left the line
        NothingToProve, // the copy stored no block to read again
        // A marker was answered in its place by a whole station-list answer
        // that names no entry: nothing shows what it answers. The
        // instrument answers so each time, so a download again ends alike.
        MarkerUnreadable,
    };
    Kind kind = Kind::NotTried;
    int block = -1;  // the block it ended at; -1 when none
    int marker = -1; // the index of the marker it ended at; -1 when none

    bool proven() const { return kind == Kind::Proven; }

    // What the texts name as ~1: the marker's request ("XS,R,0005") for an
    // answer to it that could not be read, otherwise the block as the copy's
    // progress named it ("Get FLASH Image 01A3").
    QString subject() const
    {
        if (kind == Kind::MarkerUnreadable)
            return QString::fromLatin1(ProofMarker::request(qMax(marker, 0)));
        return QString::fromLatin1(LinkFrame::blockNumber(qMax(block, 0)));
    }

    // The string-table texts of a kind: `reason` (~1 the subject) says why
    // the copy is not proven, for the serial log; `box` (~1 the subject) and
    // `serial` (~1 the subject, ~2 the date) tell the operator that nothing
    // of the copy was stored, and what to do. A proven copy has none.
    struct Texts {
        int reason = 0;
        int box = 0;
        int serial = 0;
    };
    static constexpr Texts textsOf(Kind kind)
    {
        // Bytes out of their place after the copy, or during its proof: one
        // of its blocks may hold another's bytes.
        constexpr Texts outOfStep{22001, 22108, 22109};
        switch (kind) {
        case Kind::Proven:
            return {};
        case Kind::Differs:
            // Shifted, or changed since it was copied: no answer came out of
            // its place, so it is not told as one.
            return {22000, 22100, 22101};
        case Kind::OutOfStep:
            return outOfStep;
        case Kind::Unread:
            return {22002, 22102, 22103};
        case Kind::Canceled:
            return {22003, 22106, 22107};
        case Kind::InstrumentGone:
            return {22004, 22104, 22105};
        case Kind::NothingToProve:
            return {22006, outOfStep.box, outOfStep.serial};
        case Kind::MarkerUnreadable:
            // Never told as out of step, nor with a download again for advice.
            return {22007, 22170, 22171};
        case Kind::NotTried:
            break;
        }
        return {22005, outOfStep.box, outOfStep.serial};
    }
};
