#pragma once
// How the proof of a memory copy against the instrument ended, and at which
// block: what the proof finds, what the link records, and what the download's
// sequences tell the operator from. The proof reads each block and each of
// its markers as one of these too: Proven then says that read came as asked.
//
// Each kind is worded once per language, in the string tables: textsOf gives
// its texts, the reason the serial log names (in English, for a support
// engineer) and the box and serial line the operator reads.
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
    };
    Kind kind = Kind::NotTried;
    int block = -1; // the block it ended at; -1 when none

    bool proven() const { return kind == Kind::Proven; }

    // The string-table texts of a kind: `reason` (~1 the block) says why the
    // copy is not proven; `box` (~1 the block, ~2 the log database) and
    // `serial` (~1 the block, ~2 the date) tell the operator that nothing was
    // erased. 0 where the kind has none: a proven copy has no reason (put in
    // doubt after its proof, by bytes that came unasked, it is told as
    // such), and a Cancel is told by the removal as its own (a Cancel or
    // the program's end).
    struct Texts {
        int reason = 0;
        int box = 0;
        int serial = 0;
    };
    static constexpr Texts textsOf(Kind kind)
    {
        // Bytes out of their place after the copy, or during its proof: one
        // of its blocks may hold another's bytes.
        constexpr Texts inDoubt{22005, 21436, 21437};
        switch (kind) {
        case Kind::Proven:
            return {0, inDoubt.box, inDoubt.serial};
        case Kind::Differs:
            // Shifted, or changed since it was copied: no answer came out of
            // its place, so it is not told as one.
            return {22000, 21432, 21433};
        case Kind::OutOfStep:
            return {22001, inDoubt.box, inDoubt.serial};
        case Kind::Unread:
            return {22002, 21446, 21447};
        case Kind::Canceled:
            return {22003, 0, 0};
        case Kind::InstrumentGone:
            return {22004, 21438, 21439};
        case Kind::NothingToProve:
            return {22006, inDoubt.box, inDoubt.serial};
        case Kind::NotTried:
            break;
        }
        return inDoubt;
    }
};
