#include "download/DataClear.h"

#include "common/MessageCatalog.h"
#include "download/DownloadReport.h"
#include "download/DownloadTexts.h"
#include "download/LinkOperations.h"

namespace DataClear {

Outcome Run(LinkOperations& link, DownloadReport& report, const SameInstrument& sameInstrument, Path path)
{
    using namespace DownloadTexts;
    // Another instrument behind the cable would be the one erased. Checked
    // before the proof, which would only find its memory unlike the copy.
    if (!sameInstrument || !sameInstrument())
        return Outcome::Withheld;
    if (path == Path::AfterStoredCopy) {
        // The proof reads the whole copy again: the window says so and how
        // far it is, and its Cancel ends the proof with nothing erased.
        report.OpenProgress(modMain::LoadResText(ProgressProof));
        const bool proven = link.ProveCopy([&report](int nth, int blocks) { report.ShowProofProgress(nth, blocks); });
        if (!proven)
            return Outcome::Kept;
        // The proof reads the whole copy again, as long as the copy took: the
        // instrument is asked once more who it is, just before the clear.
        if (!sameInstrument())
            return Outcome::Withheld;
    }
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
    tell(link, report, DownloadTexts::BoxRemovalStillClearing);
}

} // namespace DataClear
