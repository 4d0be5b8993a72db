#pragma once
// How the proof of a memory copy against the instrument ended, and at which
// block: what the link records and what the download's sequences tell the
// operator from.
struct CopyProofEnd {
    enum class Kind {
        NotTried,       // no proof ran (the copy was in doubt before it)
        Proven,         // every block read again was the same
        Differs,        // a block read again differs from the copy
        OutOfStep,      // bytes nobody asked for came
        Unread,         // a block was not answered in time
        Canceled,       // the operator's Cancel or the program's stop ended it
        InstrumentGone, // the instrument left the line
    };
    Kind kind = Kind::NotTried;
    int block = -1; // the block it ended at; -1 when none
};
