#include "download/DataClear.h"

#include "common/MessageCatalog.h"
#include "download/ClearReadBack.h"
#include "download/ClearsInDoubt.h"
#include "download/DownloadReport.h"
#include "download/DownloadTexts.h"
#include "download/IdentityCheck.h"
#include "download/LinkOperations.h"

namespace DataClear {

namespace {

using namespace DownloadTexts;

// How many times the pages where logs began are read after the clear before
// it is told not shown. The read is a score of short exchanges in step, and
// one frame lost on the line (a marker or a block, on its way out or back)
// spoils the whole read, while the checks before it and the identity read
// after it each ride out a lost frame: the read that decides must too.
constexpr int kReadBackTries = 3;

// A read that another may cure: an answer lost, or one out of its place. A
// line gone, a stop or a Cancel, and an instrument whose answer to a marker
// names no entry (it answers so each time), end the reads.
bool worthReadingAgain(CopyProofEnd::Kind kind)
{
    return kind == CopyProofEnd::Kind::Unread || kind == CopyProofEnd::Kind::OutOfStep;
}

// The pages where logs began, read in step after the clear, again when a
// frame was lost; when no try read them, the log box and the serial log say
// why, as for the read before the clear.
LinkOperations::BlocksRead readBack(LinkOperations& link, DownloadReport& report, const QList<int>& blocks)
{
    if (blocks.isEmpty())
        return {CopyProofEnd{CopyProofEnd::Kind::Proven}, {}};
    LinkOperations::BlocksRead read;
    int tries = 0;
    do {
        read = link.ReadBlocksInStep(blocks);
        ++tries;
    } while (!read.read() && tries < kReadBackTries && worthReadingAgain(read.end.kind) && !link.StopRequested());
    if (!read.read()) {
        const QString why = modMain::LoadResText(CopyProofEnd::textsOf(read.end.kind).reason, {read.end.subject()});
        const QString line = modMain::LoadResText(BoxMemoryNotReadBackAfterClear, {why, tries});
        report.AppendLogLine(line, LogBoxColor::Failure);
        link.AddLog(line);
    }
    return read;
}

// After the link heard "finished": whether the instrument that was cleared
// shows it. Its memory first, then who answers: an instrument put on the
// line meanwhile would show another memory, and so it is read last.
ClearEnd shownEnd(LinkOperations& link, DownloadReport& report, const InstrumentIdentity& cleared,
                  const QList<ClearReadBack::Witness>& witnesses)
{
    const QList<int> blocks = ClearReadBack::BlocksOf(witnesses);
    const LinkOperations::BlocksRead read = readBack(link, report, blocks);
    const std::optional<InstrumentIdentity> now = IdentityCheck::ReadNow(link);
    const IdentityCheck::Verdict who = IdentityCheck::CompareIdentity(cleared, now);
    const ClearReadBack::Shows shows =
        read.read() ? ClearReadBack::Judge(witnesses, blocks, read.contents) : ClearReadBack::Shows::Partly;
    link.AddLog(QStringLiteral("--- Data clear read back: %1 page(s) where logs began %2; serial number %3 answers ---")
                    .arg(witnesses.size())
                    .arg(!read.read()                                ? QStringLiteral("not read")
                             : shows == ClearReadBack::Shows::Erased ? QStringLiteral("erased or holding new logs")
                             : shows == ClearReadBack::Shows::Kept   ? QStringLiteral("still holding their logs")
                                                                     : QStringLiteral("partly erased"),
                         now ? now->serialNo : QStringLiteral("(none)")));
    if (who != IdentityCheck::Verdict::Same)
        return ClearEnd::OtherAnswered;
    if (!read.read() || shows == ClearReadBack::Shows::Partly)
        return ClearEnd::NotShown;
    return shows == ClearReadBack::Shows::Kept ? ClearEnd::NotDone : ClearEnd::Confirmed;
}

// What the power events' first page shows after a confirmed clear, which may
// or may not erase them: told, never held against the clear.
void tellPowerEvents(LinkOperations& link, DownloadReport& report, const ClearReadBack::Witness& before)
{
    const QList<int> blocks = ClearReadBack::BlocksOf({before});
    const LinkOperations::BlocksRead read = link.ReadBlocksInStep(blocks);
    const ClearReadBack::Shows shows =
        read.read() ? ClearReadBack::Judge({before}, blocks, read.contents) : ClearReadBack::Shows::Partly;
    const int id = shows == ClearReadBack::Shows::Erased ? BoxPowerEventsErased
        : shows == ClearReadBack::Shows::Kept            ? BoxPowerEventsKept
                                                         : BoxPowerEventsNotRead;
    const QString line = modMain::LoadResText(id);
    report.AppendLogLine(line, LogBoxColor::Step);
    link.AddLog(line);
}

// The cleared instrument itself answered "finished" to a check: the read-back
// after it found that instrument answering, whatever its memory showed.
bool finishedSaidByTheCleared(ClearEnd end)
{
    return end == ClearEnd::Confirmed || end == ClearEnd::NotDone || end == ClearEnd::NotShown;
}

} // namespace

std::optional<ClearEnd> Run(LinkOperations& link, DownloadReport& report, const Target& target)
{
    // The clear rests on the whole memory read in step and proven just before
    // (one proof per copy): the link refuses it when that proof failed or
    // bytes came unasked since.
    if (link.CopyInDoubt())
        return ClearEnd::NotSent;
    // The pages that show the clear done come from that copy: where none
    // holds anything the clear erases, nothing could show it, and nothing
    // would be lost.
    const QByteArray copy = link.CopiedImage();
    if (copy.isEmpty())
        return ClearEnd::NotSent;
    const QList<ClearReadBack::Witness> witnesses = ClearReadBack::Witnesses(copy);
    if (witnesses.isEmpty())
        return ClearEnd::NothingToClear;
    // Another instrument behind the cable would be the one erased: asked just
    // before the clear leaves, after every question and check of the run.
    if (!target.sameInstrument || !target.sameInstrument())
        return std::nullopt;
    report.AppendLogLine(modMain::LoadResText(BoxRemovalRunning), LogBoxColor::Step);
    report.OpenProgress(modMain::LoadResText(ProgressRemoval));
    report.ShowProgressText(modMain::LoadResText(ProgressRemovalKeepConnected));
    report.setBusy(true);
    // Only what is known: how long the clear has run, and when the next
    // check comes; how long it will take, nobody knows before it has ended.
    const LinkOperations::ClearWait told = [&report](int secondsRunning, int secondsToCheck) {
        report.ShowProgressText(secondsToCheck > 0
                                    ? modMain::LoadResText(ProgressRemovalNextCheck, {secondsRunning, secondsToCheck})
                                    : modMain::LoadResText(ProgressRemovalChecking, {secondsRunning}));
    };
    ClearEnd end = link.ClearAfterCopy(told);
    if (end == ClearEnd::Confirmed)
        end = shownEnd(link, report, target.identity, witnesses);
    if (end == ClearEnd::Confirmed) {
        if (const std::optional<ClearReadBack::Witness> powerEvents = ClearReadBack::PowerEventWitness(copy))
            tellPowerEvents(link, report, *powerEvents);
    }
    report.setBusy(false);
    report.CloseProgress();
    // An entry goes only on "finished" from the instrument itself: a check
    // said so, and the read-back found that same instrument answering. A
    // refusal says nothing of a clear still running from before (a busy
    // instrument refuses the next), and one never sent says nothing at all.
    if (clearMayBeRunning(end))
        target.inDoubt.mayRun(target.identity);
    else if (finishedSaidByTheCleared(end))
        target.inDoubt.over(target.identity);
    return end;
}

Told ToldOf(ClearEnd end)
{
    using namespace DownloadTexts;
    // Every end is worded here: a new one fails to build until it is.
    switch (end) {
    case ClearEnd::Confirmed:
        return {false, 0, BoxLogsStoredAndErased};
    // The memory is as it was: a plain failure, the logs still on the
    // instrument. A refusal also says how to clear it later.
    case ClearEnd::NotSent:
        return {true, 0, BoxLogsStoredAndKept};
    // Nothing the clear erases was there: told so, never as done.
    case ClearEnd::NothingToClear:
        return {false, BoxNothingToClear, BoxLogsStoredNothingToClear};
    case ClearEnd::Refused:
        return {true, BoxRemovalRefused, BoxLogsStoredAndKept};
    // It said it had finished, and its memory shows no clear.
    case ClearEnd::NotDone:
        return {true, BoxRemovalNotDone, BoxLogsStoredAndKept};
    // Every other end may have erased: told as it was last heard of, "busy"
    // only when a check said so.
    case ClearEnd::NotShown:
        return {true, BoxRemovalNotShown, BoxLogsStoredNotShown};
    case ClearEnd::OtherAnswered:
        return {true, BoxRemovalOtherAnswered, BoxLogsStoredStillClearing};
    case ClearEnd::Stopped:
        return {true, BoxRemovalStoppedBeforeAnswer, BoxLogsStoredStoppedBeforeAnswer};
    case ClearEnd::Busy:
        return {false, BoxRemovalStillClearing, BoxLogsStoredStillClearing};
    case ClearEnd::FellSilent:
        return {false, BoxRemovalFellSilent, BoxLogsStoredStillClearing};
    case ClearEnd::Unchecked:
        return {false, BoxRemovalUnchecked, BoxLogsStoredStillClearing};
    case ClearEnd::LineLost:
        return {false, BoxRemovalLineLost, BoxLogsStoredStillClearing};
    // No answer said it was taken.
    case ClearEnd::Unanswered:
        return {true, BoxRemovalUnconfirmed, BoxLogsStoredPerhapsErased};
    }
    return {true, BoxRemovalUnconfirmed, BoxLogsStoredPerhapsErased};
}

void Tell(LinkOperations& link, DownloadReport& report, ClearEnd end)
{
    const int id = ToldOf(end).line;
    if (id == 0)
        return;
    const QString line = modMain::LoadResText(id);
    report.AppendLogLine(line, end == ClearEnd::NothingToClear ? LogBoxColor::Step : LogBoxColor::Failure);
    link.AddLog(line);
}

void TellAsked(LinkOperations& link, DownloadReport& report, std::optional<ClearEnd> end, bool connected)
{
    using namespace DownloadTexts;
    if (!end)
        return;
    if (*end == ClearEnd::Confirmed) {
        report.AppendLogLine(modMain::LoadResText(BoxRemovalComplete), LogBoxColor::Step);
        return;
    }
    // It answered that it clears: neither "no response" nor a plain failure,
    // but how it was last heard of and what to do. An erase the instrument
    // did not confirm is shown as failed, whatever reply data came meanwhile.
    if (ToldOf(*end).failed) {
        report.AppendLogLine(modMain::LoadResText(connected ? BoxRemovalFailed : BoxRemovalNoResponse),
                             LogBoxColor::Failure);
        // "No response" only where nothing answered: an instrument that
        // answered and was not cleared is a plain failure.
        link.AddLog(modMain::LoadResText(connected ? SerialRemovalFailed : SerialRemovalNoResponse));
    }
    Tell(link, report, *end);
}

} // namespace DataClear
