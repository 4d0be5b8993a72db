#include "download/DataClear.h"

#include "common/MessageCatalog.h"
#include "download/DownloadReport.h"
#include "download/DownloadTexts.h"
#include "download/LinkOperations.h"

namespace DataClear {

std::optional<ClearEnd> Run(LinkOperations& link, DownloadReport& report, const SameInstrument& sameInstrument,
                            Path path)
{
    using namespace DownloadTexts;
    // Another instrument behind the cable would be the one erased: asked just
    // before the clear leaves, after every question and check of the run.
    // After a copy the clear rests on the proof made right after that copy,
    // before its logs were stored (one proof per download): the link refuses
    // it when that proof failed or bytes came unasked since.
    if (path == Path::AfterStoredCopy && link.CopyInDoubt())
        return ClearEnd::NotSent;
    if (!sameInstrument || !sameInstrument())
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
    const ClearEnd end = path == Path::AfterStoredCopy ? link.ClearAfterCopy(told) : link.BodyDataClear(told);
    report.setBusy(false);
    report.CloseProgress();
    return end;
}

Told ToldOf(ClearEnd end)
{
    using namespace DownloadTexts;
    if (end == ClearEnd::Confirmed)
        return {false, 0, BoxLogsStoredAndErased};
    // The memory is as it was: a plain failure, the logs still on the
    // instrument. A refusal also says how to clear it later.
    if (clearKeptMemory(end))
        return {true, end == ClearEnd::Refused ? BoxRemovalRefused : 0, BoxLogsStoredAndKept};
    // Every other end may still be running: told as it was last heard of,
    // "busy" only when a check said so.
    switch (end) {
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
    default:
        // Unanswered, and any end not named: no answer said it was taken.
        return {true, BoxRemovalUnconfirmed, BoxLogsStoredPerhapsErased};
    }
}

void Tell(LinkOperations& link, DownloadReport& report, ClearEnd end)
{
    const int id = ToldOf(end).line;
    if (id == 0)
        return;
    const QString line = modMain::LoadResText(id);
    report.AppendLogLine(line, LogBoxColor::Failure);
    link.AddLog(line);
}

} // namespace DataClear
