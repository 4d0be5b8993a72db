/*
 * Passes log lines and proof progress to the window's overrides, keeping some lines for a caller's
 * list.
 */
#include "download/DownloadReport.h"

#include "common/MessageCatalog.h"
#include "download/DownloadTexts.h"

DownloadReport::~DownloadReport() = default;

void DownloadReport::AppendLogLine(const QString& text, std::uint32_t colour)
{
    const bool kept = colour == LogBoxColor::Failure || colour == LogBoxColor::Notice;
    // Text and colour are compared together, so one text in both colours is kept twice.
    if (failureLines_ && kept && !failureLines_->contains({text, colour}))
        failureLines_->append({text, colour});
    WriteLogLine(text, colour);
}

void DownloadReport::ShowProofProgress(int nth, int blocks)
{
    ShowCancelableProgressText(modMain::LoadResText(DownloadTexts::ProgressProofBlock, {nth, blocks}));
}
