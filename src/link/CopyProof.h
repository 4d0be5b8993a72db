#pragma once
// The proof of a memory copy, right after it and before anything of it is
// stored: every block whose bytes the copy stored is asked for once more and
// must read as the copy holds it, byte for byte. Only then may its logs be
// stored, and the instrument's memory be erased after them: a copy whose
// answers ran out of step with its requests (one block holding the bytes of
// another) shows no fault of its own, so the absence of a noticed fault
// proves nothing.
//
// Why the bytes the proof reads are the memory's, whatever the blocks hold:
// the proof rests on the instrument's answers, never on the content. Before
// its first block, between every two blocks and after its last it reads a
// marker (ProofMarker), whose answer names what was asked: marker k asks for
// station-list entry k (the index cycling through the list's 128 entries)
// and its answer names k. The instrument answers its requests in order, over
// a line that loses bytes but never reorders them. So an answer that comes
// after marker k was answered as k, and before marker k+1 is, can only be an
// answer to what was asked between the two: the one block request (the proof
// resends nothing). It holds that block:
//   - a stale block answer (one the copy, or an earlier read, was owed)
//     lands on a marker: no marker's answer, or not whole (bytes before its
//     frame), and the proof ends out of step;
//   - a stale marker answer lands on a block read: its bytes are not a
//     block, and what is left over of the window lands on the next marker;
//   - a lost answer leaves its read unanswered: the proof ends unread.
// One block between two markers is what makes this hold: with two, one late
// answer and one lost answer could start and end a lag between the markers,
// the second block taking the first's bytes, with every marker in step.
// Nothing rests on a time or on a quiet line.
//
// The bytes the proof reads are thus the memory's, and a copy equal to them
// is the memory: a copy that ran out of step but holds the memory's bytes
// (blocks alike) is the memory all the same, and one that does not differs.
//
// The alternation of markers and blocks is ReadInStep's alone: the proof is
// ReadInStep over the copy's blocks, each held against the copy, and any
// other read of blocks that must be the memory's (with no copy made, or
// after a clear) is ReadInStep too, so the argument above holds for each.
//
// The blocks are read in the reverse of the copy's order: the block the copy
// read last first, then the others from the highest down.
//
// Nothing here talks to the line: the link reads each block and marker for it.
#include "link/CopyProofEnd.h"

#include <QByteArray>
#include <QList>

#include <functional>

namespace CopyProof {

// How one read ended, as the link saw it: Proven when it came as asked (a
// whole block, in `bytes`; a marker's answer naming its index), otherwise
// how the proof ends there (OutOfStep, Unread, Canceled, InstrumentGone, and
// for a marker MarkerUnreadable).
struct Answer {
    CopyProofEnd::Kind kind = CopyProofEnd::Kind::Unread;
    QByteArray bytes;
};

// The link's reads for the proof: one block, and one marker by its index.
struct Line {
    std::function<Answer(int block)> readBlock;
    std::function<CopyProofEnd::Kind(int index)> readMarker;
};

// Memory blocks read in step (ReadInStep) with no copy to hold them
// against: how the reads ended, and what the blocks held.
struct BlocksInStep {
    // Proven when every block came as asked; otherwise OutOfStep (bytes
    // nobody asked for, a marker out of its place), Unread (a time-out),
    // Canceled (a Cancel or a stop), InstrumentGone, MarkerUnreadable,
    // or NothingToProve (no block, or one outside the memory, asked for:
    // nothing was sent), with the block it ended at.
    CopyProofEnd end{CopyProofEnd::Kind::NothingToProve};
    // The 512 bytes of each block read in step, in the order asked: all
    // of them when proven, else those before the end.
    QList<QByteArray> contents;
    bool inStep() const { return end.proven(); }
};

struct Result {
    // How it ended and at which block (-1 when none).
    CopyProofEnd end{CopyProofEnd::Kind::NothingToProve};
    // Blocks read again and found equal.
    int blocksEqual = 0;
    bool proven() const { return end.proven(); }
};

// The order in which the blocks are read again: `last` (the block the copy
// read last) first, then every other of `stored` from the highest down,
// each once. Blocks outside the memory are left out.
QList<int> ReadingOrder(const QList<int>& stored, int last);

// Told before each block is asked for: it is the nth (from 1) of `blocks`
// the proof reads again. The proof lasts as long as the copy did, so the
// operator sees how far it is.
using Progress = std::function<void(int nth, int blocks)>;

// Handed each block ReadInStep read, once the marker after it was answered
// in its place: its bytes are then the memory's. Proven goes on to the next
// block; any other kind ends the reads there, at that block.
using Take = std::function<CopyProofEnd::Kind(int block, const QByteArray& bytes)>;

// Reads `blocks` through `line` in the order given, each asked for once: a
// marker before the first, between every two and after the last, the index
// going round the station list. Ends at the first read that did not come as
// asked (or that `take` refuses), as what it was and at which block; Proven
// when every block was taken. No block is read before the first marker is
// in step. Nothing is read for an empty list or for one that holds a block
// outside the memory: it ends NothingToProve.
CopyProofEnd ReadInStep(const QList<int>& blocks, const Line& line, const Take& take, const Progress& told = {});

// Reads every block of `stored` again through ReadInStep, in ReadingOrder,
// and holds each block against the same block of `image` (the copy). Ends at
// the first read that does not prove the copy.
Result Run(const QByteArray& image, const QList<int>& stored, int last, const Line& line, const Progress& told = {});

} // namespace CopyProof
