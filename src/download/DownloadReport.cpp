#include "download/DownloadReport.h"

#include "common/MessageCatalog.h"
#include "download/DownloadTexts.h"

DownloadReport::~DownloadReport() = default;

void DownloadReport::AppendLogLine(const QString& text, std::uint32_t colour)
{
    if (failureLines_ && colour == LogBoxColor::Failure && !failureLines_->contains(text))
        failureLines_->append(text);
    WriteLogLine(text, colour);
}

void DownloadReport::ShowProofProgress(int nth, int blocks)
{
    ShowCancelableProgressText(modMain::LoadResText(DownloadTexts::ProgressProofBlock, {nth, blocks}));
}
