#pragma once
// What shows that a data clear erased the instrument's memory: its own
// memory, read back. An instrument answers "finished" to a completion check
// whether it cleared or never heard the clear (an idle one has nothing to
// finish), so that answer alone proves nothing. Before the clear the program
// knows, for each area the clear erases, the page where its first log began
// and what that page held (the log's header); after the last "finished" it
// reads those pages again. A page that reads erased, or that holds another
// log begun since, was cleared; one that still holds the same header in the
// same place was not.
//
// The clear ("XC,W") erases every area but the power events', which have a
// clear of their own ("XY,W"): their pages are never held against it.
#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <optional>

namespace ClearReadBack {

// One page of the memory and the bytes it led with before the clear: a log's
// whole header (through its date), or the leading bytes of a page of a log
// that began below it. Any later log in the same place differs from it.
struct Witness {
    qint64 address = 0;
    QByteArray held;
    bool operator==(const Witness&) const = default;
};

// For each area the clear erases, the page where its first log begins in
// `image` (the lowest page that begins with a log header; when none does, the
// lowest page in use), wherever in the area it lies: a ring wrapped to its
// bottom page has its logs above an erased first block. An area in which
// nothing is in use gives none: it has nothing to lose. Bytes outside
// `image` read as erased. `image` is a whole memory read in step and proven:
// none of a page left unread could show the clear.
QList<Witness> Witnesses(const QByteArray& image);

// The same page of the power events' area, which the clear may or may not
// erase: read back to tell the operator where they are, never to decide
// whether the clear was done. None when the area holds nothing.
std::optional<Witness> PowerEventWitness(const QByteArray& image);

// The memory blocks (of the link's reads) that hold the witnesses' pages, in
// rising order, each once.
QList<int> BlocksOf(const QList<Witness>& witnesses);

// An image of erased memory with `contents` (512 bytes each) placed at
// `blocks`; a block of another size is left erased.
QByteArray ImageOf(const QList<int>& blocks, const QList<QByteArray>& contents);

enum class Shows {
    Erased, // every witness reads erased or holds another log: cleared
    Kept,   // every witness still holds what it held: the clear did not happen
    Partly, // some do, some do not: the memory is not shown cleared
};
// What the blocks read after the clear (`blocks`, BlocksOf(witnesses), with
// their `contents`) show. A witness whose block was not read shows neither
// (Partly), and so do no witnesses at all: no page read back, no proof.
Shows Judge(const QList<Witness>& witnesses, const QList<int>& blocks, const QList<QByteArray>& contents);

} // namespace ClearReadBack
