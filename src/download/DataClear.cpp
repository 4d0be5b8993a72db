#include "download/DataClear.h"

#include "common/MessageCatalog.h"
#include "download/DownloadReport.h"
#include "download/DownloadTexts.h"
#include "download/LinkOperations.h"

namespace DataClear {

Outcome Run(LinkOperations& link, DownloadReport& report, Path path)
{
    using namespace DownloadTexts;
    report.AppendLogLine(modMain::LoadResText(BoxRemovalRunning), LogBoxColor::Step);
    report.OpenProgress(modMain::LoadResText(ProgressRemoval));
    report.ShowProgressText(modMain::LoadResText(ProgressRemovalKeepConnected));
    report.setBusy(true);
    const LinkOperations::ClearWait told = [&report](int secondsLeft) {
        report.ShowProgressText(modMain::LoadResText(ProgressRemovalSecondsLeft, {secondsLeft}));
    };
    const bool cleared = path == Path::AfterStoredCopy ? link.ClearAfterCopy(told) : link.BodyDataClear(told);
    report.setBusy(false);
    report.CloseProgress();
    if (cleared)
        return Outcome::Cleared;
    return link.ClearUnconfirmed() ? Outcome::Unconfirmed : Outcome::Kept;
}

void TellUnconfirmed(LinkOperations& link, DownloadReport& report)
{
    const QString line = modMain::LoadResText(DownloadTexts::BoxRemovalUnconfirmed);
    report.AppendLogLine(line, LogBoxColor::Failure);
    link.AddLog(line);
}

} // namespace DataClear
