#include "download/OptionCommands.h"

#include "common/Globals.h"
#include "common/MessageCatalog.h"
#include "common/Notifier.h"
#include "download/DownloadPage.h"
#include "download/DownloadSequences.h"
#include "download/DownloadTexts.h"
#include "download/IdentityCheck.h"
#include "download/LinkOperations.h"
#include "download/SetPointRules.h"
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

// Message `id`, titled as tell() does, with the rule broken under it.
void tellWhy(int id, const QString& why)
{
    Notifier::current().inform(why.isEmpty() ? res(id) : res(id) + QStringLiteral("\n\n") + why, res(id + 1),
                               NoticeIcon::Error);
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

void OptionCommands::finish(Outcome outcome)
{
    // An Update with no changed setting sends nothing and so fails nothing:
    // it closes the step as complete, without the completion message. A
    // write the instrument refused or never answered is a failure, never
    // shown as complete.
    if (outcome == Outcome::Failed)
        view_.AppendLogLine(res(BoxUploadFailed), LogBoxColor::Failure);
    else
        view_.AppendLogLine(res(BoxUploadComplete), LogBoxColor::Step);
    view_.CloseProgress();
    if (outcome == Outcome::Accepted)
        tell(TellUploadComplete, NoticeIcon::Information);
}

bool OptionCommands::Update()
{
    // The changed settings were made on a model read from the instrument; a
    // line lost since may have brought another one, whose gases and lists
    // they would overwrite.
    if (!instrument_.ReadInConnection(link_.ConnectionNumber())) {
        tell(TellUpdateNotRead, NoticeIcon::Error);
        return false;
    }
    // The system's words, then which values break which rule.
    if (!CheckAlarmOrder(0)) {
        tellWhy(TellAlarmOrder, SetPointRules::AlarmOrderFault(instrument_, 0));
        return false;
    }
    if (!CheckAutoCalRange(0, instrument_.AutoCalib(0))) {
        tellWhy(TellAutoCalRange, SetPointRules::AutoCalCellRule(instrument_, 0));
        return false;
    }
    if (!instrument_.GasEnabled(0)) {
        tell(TellNoSensor, NoticeIcon::Error);
        return false;
    }
    if (!Notifier::current().askYesNo(res(AskUpdate), res(AskUpdate + 1)))
        return false;
    const LinkOperationScope running(link_);
    link_.setCancel(false);
    // The question was open while the link ran: the cable may lead to
    // another instrument by now, whose settings these would overwrite.
    QString why;
    const auto readAnew = [this] { DownloadSequences(link_, view_, instrument_, QString()).DownloadInstrument(); };
    if (!IdentityCheck::Confirm(link_, view_, instrument_, IdentityCheck::Step::Upload, readAnew, &why)) {
        Notifier::current().inform(res(TellIdentityRefused, {res(BoxUploadNotSent), why}), res(TellUpdateNotRead + 1),
                                   NoticeIcon::Error);
        return false;
    }
    openProgress();
    const IdentityCheck::PendingIdentity sending = IdentityCheck::PendingIdentity::of(instrument_);
    const bool ok = link_.SetInstrument(instrument_);
    IdentityCheck::NoteUploaded(instrument_, sending);
    if (ok && Globals::FactoryMode)
        view_.AppendSettingsRecord(instrument_);
    const Outcome outcome = ok ? Outcome::Accepted : (link_.NothingToUpload() ? Outcome::NothingSent : Outcome::Failed);
    finish(outcome);
    // The operator pressed Update on the option page, not on the download
    // page where the log box tells it: a box says it there. The settings the
    // instrument did not take keep their change flags and go with the next
    // Update.
    if (outcome == Outcome::Failed)
        tell(TellUpdateFailed, NoticeIcon::Error);
    return ok;
}

bool OptionCommands::DateTimeSet()
{
    if (!Notifier::current().askYesNo(res(AskUpdate), res(AskUpdate + 1)))
        return false;
    const LinkOperationScope running(link_);
    openProgress();
    link_.setCancel(false);
    // The time of sending: the operator may have pondered the question.
    const bool ok = link_.SetDateTime(OleDate::fromDateTime(Clock()));
    // The page shows the PC's time for the instrument only once the
    // instrument runs on it.
    if (ok)
        instrument_.setSysDateOffset(0);
    finish(ok ? Outcome::Accepted : Outcome::Failed);
    // Pressed on the option page as Update is: told there as well.
    if (!ok)
        tell(TellDateTimeSetFailed, NoticeIcon::Error);
    return ok;
}
