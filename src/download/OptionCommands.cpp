#include "download/OptionCommands.h"

#include "common/Globals.h"
#include "common/MessageCatalog.h"
#include "common/Notifier.h"
#include "download/DownloadPage.h"
#include "download/DownloadTexts.h"
#include "download/LinkOperations.h"
#include "download/StepTexts.h"
#include "model/OptionChecks.h"
#include "model/clsInstrument.h"
#include "platform/OleDate.h"

namespace {

using namespace DownloadTexts;

QString res(int id, const QVariantList& args = {})
{
    return modMain::LoadResText(id, args);
}

// Message `id` with the title of the next number.
void tell(int id, NoticeIcon icon)
{
    Notifier::current().inform(res(id), res(id + 1), icon);
}

} // namespace

OptionCommands::OptionCommands(LinkOperations& link, DownloadPageView& view, clsInstrument& instrument)
    : link_(link)
    , view_(view)
    , instrument_(instrument)
{
    CheckAlarmOrder = [this](int gas) { return OptionChecks::CheckAlarmOrder(instrument_, gas); };
    CheckAutoCalRange = [this](int gas, float value) {
        return OptionChecks::CheckAutoCalRange(instrument_, gas, value);
    };
}

void OptionCommands::openProgress()
{
    view_.OpenProgress(res(ProgressUpload));
    view_.ShowProgressText(res(ProgressUploading));
    link_.AddLog(res(SerialUploadStart, {StepTexts::Now()}));
    view_.AppendLogLine(res(BoxUploadStart), LogBoxColor::Step);
}

void OptionCommands::finish(bool ok)
{
    // The link answers false also when no setting was changed, so nothing
    // was sent: the log box closes the step the same way either time, and
    // only the completion message tells an accepted upload (a refusal is in
    // the serial log).
    view_.AppendLogLine(res(BoxUploadComplete), LogBoxColor::Step);
    view_.CloseProgress();
    if (ok)
        tell(TellUploadComplete, NoticeIcon::Information);
}

bool OptionCommands::Update()
{
    if (!CheckAlarmOrder(0)) {
        tell(TellAlarmOrder, NoticeIcon::Error);
        return false;
    }
    if (!CheckAutoCalRange(0, instrument_.AutoCalib(0))) {
        tell(TellAutoCalRange, NoticeIcon::Error);
        return false;
    }
    if (!instrument_.GasEnabled(0)) {
        tell(TellNoSensor, NoticeIcon::Error);
        return false;
    }
    if (!Notifier::current().askYesNo(res(AskUpdate), res(AskUpdate + 1)))
        return false;
    openProgress();
    link_.setCancel(false);
    const bool ok = link_.SetInstrument(instrument_);
    if (ok && Globals::FactoryMode)
        view_.AppendSettingsRecord(instrument_);
    finish(ok);
    return ok;
}

bool OptionCommands::DateTimeSet()
{
    if (!Notifier::current().askYesNo(res(AskUpdate), res(AskUpdate + 1)))
        return false;
    openProgress();
    link_.setCancel(false);
    // The time of sending: the operator may have pondered the question.
    const bool ok = link_.SetDateTime(OleDate::fromDateTime(Clock()));
    // The page shows the PC's time for the instrument only once the
    // instrument runs on it.
    if (ok)
        instrument_.setSysDateOffset(0);
    finish(ok);
    return ok;
}
