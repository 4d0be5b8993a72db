#pragma once
// SerialLog.log in the start folder: every exchange with the instrument and
// every step of the operations leaves a line there.
//
// The file is held open between lines (a dump writes thousands of them) and
// every line goes to the system at once, so the file holds exactly what
// opening, appending and closing per line would leave, also when another
// writer appends in between. Before each line the held file is checked
// against the path: once the program has moved, renamed or deleted
// SerialLog.log (rotation at start-up, a log kept after a failed download),
// or the start folder has changed, the next line opens the file anew.
#include "platform/FileFailure.h"

#include <QString>

#include <functional>

namespace SerialLog {

// The file: "SerialLog.log" in Globals::StartFolder (the current folder when
// no start folder is set).
QString path();
// "SerialLog.log" in the given folder.
QString pathIn(const QString& folder);
// "SerialLog<tag>.log", the one place that names the file: without a tag the
// log itself; its copies carry one (the number of an earlier run, the moment
// a log was kept after a failed download).
QString fileName(const QString& tag = {});
// Appends "hh:mm:ss text" as one line; false when the file cannot be written.
// A line of an exchange that repeats the one before it line for line is held
// and counted (ExchangeRepeats), written as a count when the run ends.
bool writeLine(const QString& text);
// The same for the line of a request the link sends: it opens an exchange.
bool writeRequestLine(const QString& text);
// Ends a run of repeated exchanges now: its count (and what was held) is
// written. At the log's close, at a stop, before the file is moved away.
void endRepeats();
// "hh:mm:ss text" as writeLine writes it now, for a line written a moment
// later with writeBareLine.
QString stampedLine(const QString& text);
// Appends the text as it is, without the time (a run of repeats ends first).
bool writeBareLine(const QString& text);

// The same lines held back for a moment, each stamped as it is given: they
// reach the file, through the fold as if written then, right before the next
// line written at once (by any of the functions above, on any thread) or at
// writeHeldLines(), whichever comes first, so that the file keeps every line
// in its order. For the lines of a request's exchange, which need not be on
// file before the next request leaves: a line costs a few calls to the
// system, and a request waits for them, or the terminal's driver waits
// behind them to hand it over. A line held is taken as written; one that
// fails is told to the observer as it reaches the file.
void holdLine(const QString& text);
void holdRequestLine(const QString& text);
void holdBareLine(const QString& text);
void writeHeldLines();

// The one deferral of the link's lines. While a HeldExchanges lives (the
// block reads of a copy and the reads in step), the lines of the link's
// exchanges are held as above, else written at once: "W :" and "R :"
// (exchangeRequestLine, exchangeLine) and a block read's own line, stamped
// as it is given and written as it stands (exchangeBareLine). The link
// writes them (writeHeldLines) as soon as the next block's answer is on the
// line, at its next tick, or before any line written at once; the scope's
// end writes what is left.
class HeldExchanges {
public:
    HeldExchanges();
    ~HeldExchanges();
    HeldExchanges(const HeldExchanges&) = delete;
    HeldExchanges& operator=(const HeldExchanges&) = delete;
};
void exchangeLine(const QString& text);
void exchangeRequestLine(const QString& text);
void exchangeBareLine(const QString& text);
// Whether HeldExchanges holds anything (on unless switched off): off, every
// line reaches the file as it is given, what holding is measured against.
void setHoldingAllowed(bool allowed);

// Told when lines stop reaching the file (a full disk, a file size limit, a
// folder that cannot be written): once, with the path and why, and again
// only after a line has reached the file in between. Runs on the thread that
// wrote the line. Empty to stop.
using FailureObserver = std::function<void(const QString& path, const FileFailure& why)>;
void setFailureObserver(FailureObserver observer);

} // namespace SerialLog
