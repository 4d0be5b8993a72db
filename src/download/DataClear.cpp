#include "download/DataClear.h"

#include "common/MessageCatalog.h"
#include "download/DownloadReport.h"
#include "download/DownloadTexts.h"
#include "download/LinkOperations.h"

namespace DataClear {

Outcome Run(LinkOperations& link, DownloadReport& report, const SameInstrument& sameInstrument, Path path)
{
    using namespace DownloadTexts;
    // Another instrument behind the cable would be the one erased: asked just
    // before the clear leaves, after every question and check of the run.
    // After a copy the clear rests on the proof made right after that copy,
    // before its logs were stored (one proof per download): the link refuses
    // it when that proof failed or bytes came unasked since.
    if (path == Path::AfterStoredCopy && link.CopyInDoubt())
        return Outcome::Kept;
    if (!sameInstrument || !sameInstrument())
        return Outcome::Withheld;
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
    const bool cleared = path == Path::AfterStoredCopy ? link.ClearAfterCopy(told) : link.BodyDataClear(told);
    report.setBusy(false);
    report.CloseProgress();
    if (cleared)
        return Outcome::Cleared;
    if (link.ClearStillRunning())
        return Outcome::StillClearing;
    if (link.ClearUnconfirmed())
        return Outcome::Unconfirmed;
    return link.ClearRefused() ? Outcome::Refused : Outcome::Kept;
}

namespace {
void tell(LinkOperations& link, DownloadReport& report, int textId)
{
    const QString line = modMain::LoadResText(textId);
    report.AppendLogLine(line, LogBoxColor::Failure);
    link.AddLog(line);
}
} // namespace

void TellUnconfirmed(LinkOperations& link, DownloadReport& report)
{
    tell(link, report, DownloadTexts::BoxRemovalUnconfirmed);
}

void TellRefused(LinkOperations& link, DownloadReport& report)
{
    tell(link, report, DownloadTexts::BoxRemovalRefused);
}

void TellStillClearing(LinkOperations& link, DownloadReport& report)
{
    using namespace DownloadTexts;
    // As it was last heard of: "busy" only when a check said so.
    switch (link.ClearEnded()) {
    case ClearEnd::FellSilent:
        return tell(link, report, BoxRemovalFellSilent);
    case ClearEnd::Unchecked:
        return tell(link, report, BoxRemovalUnchecked);
    case ClearEnd::LineLost:
        return tell(link, report, BoxRemovalLineLost);
    default:
        return tell(link, report, BoxRemovalStillClearing);
    }
}

} // namespace DataClear
