#pragma once
// The proof of a memory copy before the clear that follows it: every block
// whose bytes the copy stored is asked for once more and must read as the
// copy holds it, byte for byte. Only then may the instrument's memory be
// erased: a copy whose answers ran out of step with its requests (one block
// holding the bytes of another) shows no fault of its own, so the absence of
// a noticed fault proves nothing.
//
// The blocks are read in the reverse of the copy's order: the block the copy
// read last first (an answer of the copy still on its way lands in its place
// and reads otherwise), then the others from the highest down. Answers that
// ran one behind the requests during the copy held the block before the one
// asked for; running one behind during the proof they hold the block after
// it, so a shift of the line cannot make the proof read as the copy did.
//
// Nothing here talks to the line: the link reads each block for it.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <functional>

namespace CopyProof {

// How one block read again ended, as the link saw it.
struct Answer {
    enum class Kind {
        Block,          // the whole block came: `bytes`
        OutOfStep,      // bytes came that no request asked for (the copy is in doubt)
        Unread,         // no whole answer in time
        Canceled,       // the operator's Cancel or the program's stop ended the read
        InstrumentGone, // the instrument left the line (unplugged, out of the beam)
    };
    Kind kind = Kind::Unread;
    QByteArray bytes;
};

enum class Outcome {
    Proven,         // every block read the same again
    Differs,        // a block read otherwise than the copy holds it
    OutOfStep,      // bytes nobody asked for came during the proof
    Unread,         // a block could not be read again
    Canceled,       // a Cancel or a stop ended the proof before every block was read again
    InstrumentGone, // the instrument left before every block was read again
    NothingToProve, // the copy stored no block
};

struct Result {
    Outcome outcome = Outcome::NothingToProve;
    // The block the proof ended at (-1 when none).
    int block = -1;
    // Blocks read again and found equal.
    int blocksEqual = 0;
    bool proven() const { return outcome == Outcome::Proven; }
    // Why the copy is not proven, for the serial log (empty when it is).
    QString why() const;
};

// The order in which the blocks are read again: `last` (the block the copy
// read last) first, then every other of `stored` from the highest down,
// each once. Blocks outside the memory are left out.
QList<int> ReadingOrder(const QList<int>& stored, int last);

using Reader = std::function<Answer(int block)>;
// Told before each block is asked for: it is the nth (from 1) of `blocks`
// the proof reads again. The proof lasts as long as the copy did, so the
// operator sees how far it is.
using Progress = std::function<void(int nth, int blocks)>;

// Reads every block of `stored` again through `read`, in ReadingOrder, and
// holds each against the same block of `image` (the copy). Ends at the first
// block that does not prove the copy.
Result Run(const QByteArray& image, const QList<int>& stored, int last, const Reader& read, const Progress& told = {});

} // namespace CopyProof
