#include "download/DownloadPage.h"

#include "common/DatabaseFile.h"
#include "common/Globals.h"
#include "common/MessageCatalog.h"
#include "common/Notifier.h"
#include "download/ClearQuestion.h"
#include "download/ClearReadBack.h"
#include "download/DataClear.h"
#include "download/DownloadTexts.h"
#include "download/LinkOperations.h"
#include "download/LogStore.h"
#include "download/StepTexts.h"
#include "model/clsInstrument.h"
#include "records/BinaryLogReader.h"

#include <QDir>

#include <cmath>
#include <utility>

namespace {
constexpr int AllDownloadStart = 5554;
constexpr int AllDownloadFinished = 5555;
constexpr int ClockMismatch = 5591;
// More than one day between the PC and the instrument clock.
constexpr double ClockLimitDays = 1.0;
} // namespace

DownloadPage::DownloadPage(LinkOperations& link, DownloadPageView& view, clsInstrument& instrument, QString startFolder)
    : link_(link)
    , view_(view)
    , instrument_(instrument)
    , sequences_(link, view, instrument, startFolder)
    , startFolder_(std::move(startFolder))
    , powerOff_(link, view, clearsInDoubt_, [this] { sequences_.DownloadInstrument(); })
{
}

void DownloadPage::SaveDownloadButtons()
{
    savedOption_ = view_.OptionEnabled();
    view_.setOptionEnabled(false);
    for (int i = 0; i < DownloadPageView::DownButtons; ++i) {
        savedDown_[static_cast<size_t>(i)] = view_.DownEnabled(i);
        view_.setDownEnabled(i, false);
    }
    view_.setAutoLoadEnabled(0, false);
    view_.setAutoLoadEnabled(1, false);
}

// A line lost during the command has disabled the download buttons; they
// stay so until the instrument connects again.
void DownloadPage::RestoreDownloadButtons()
{
    view_.setOptionEnabled(savedOption_);
    for (int i = 0; i < DownloadPageView::DownButtons; ++i)
        view_.setDownEnabled(i, savedDown_[static_cast<size_t>(i)] && link_.Connected());
    view_.setAutoLoadEnabled(0, true);
    view_.setAutoLoadEnabled(1, view_.AutoLoadChecked(0));
}

void DownloadPage::releaseButtons()
{
    view_.setOptionEnabled(true);
    for (int i = 0; i < DownloadPageView::DownButtons; ++i)
        view_.setDownEnabled(i, true);
    view_.setAutoLoadEnabled(0, true);
    view_.setAutoLoadEnabled(1, view_.AutoLoadChecked(0));
}

void DownloadPage::EndAllDownload()
{
    link_.AddLog(modMain::LoadResText(AllDownloadFinished, {StepTexts::Now()}));
    treeDirty_ = true;
    view_.CloseProgress();
    Globals::OpState = Globals::OpIdle;
    RestoreDownloadButtons();
}

void DownloadPage::checkClocks()
{
    if (std::fabs(instrument_.SysDateOffset()) > ClockLimitDays)
        view_.AppendLogLine(modMain::LoadResText(ClockMismatch), LogBoxColor::Failure);
}

void DownloadPage::cmdDown_Click(int index)
{
    if (index < 0 || index >= DownloadPageView::DownButtons)
        return;
    const LinkOperationScope running(link_);
    // A cancel of an earlier command must not end this one.
    link_.setCancel(false);
    SaveDownloadButtons();
    switch (index) {
    case AllDownload:
        allDownload();
        break;
    case InstrumentInfo:
        instrumentOnly(false);
        break;
    case LoggerData:
        loggerData();
        break;
    case GetAndSave:
        instrumentOnly(true);
        break;
    case ClearData:
        if (!clearData())
            return;
        break;
    case PowerOff:
        if (!powerOff())
            return;
        break;
    default:
        break;
    }
    checkClocks();
}

void DownloadPage::allDownload()
{
    Globals::OpState = Globals::OpAllDownload;
    view_.OpenProgress(modMain::LoadResText(DownloadTexts::ProgressDownload));
    link_.AddLog(modMain::LoadResText(AllDownloadStart, {StepTexts::Now()}));
    bool ok = sequences_.DownloadInstrument();
    bool ended = false;
    if (view_.ProgressCanceled()) {
        EndAllDownload();
        ended = true;
        ok = false;
    }
    if (!ended && ok) {
        ok = sequences_.DownloadLogData();
        treeDirty_ = treeDirty_ || sequences_.TreeDirty();
        if (view_.ProgressCanceled()) {
            EndAllDownload();
            ended = true;
            ok = false;
        }
    }
    if (!ended) {
        if (ok) {
            releaseButtons();
            link_.AddLog(modMain::LoadResText(AllDownloadFinished, {StepTexts::Now()}));
            treeDirty_ = true;
        } else {
            RestoreDownloadButtons();
        }
    }
    view_.CloseProgress();
    Globals::OpState = Globals::OpIdle;
}

void DownloadPage::instrumentOnly(bool saveRecord)
{
    view_.OpenProgress(modMain::LoadResText(DownloadTexts::ProgressDownload));
    if (sequences_.DownloadInstrument()) {
        releaseButtons();
        if (saveRecord)
            view_.AppendSettingsRecord(instrument_);
    } else {
        RestoreDownloadButtons();
    }
    view_.CloseProgress();
}

void DownloadPage::loggerData()
{
    Globals::OpState = Globals::OpLogData;
    view_.OpenProgress(modMain::LoadResText(DownloadTexts::ProgressDownload));
    sequences_.DownloadLogData();
    treeDirty_ = treeDirty_ || sequences_.TreeDirty();
    RestoreDownloadButtons();
    view_.CloseProgress();
    Globals::OpState = Globals::OpIdle;
}

void DownloadPage::cmdInportDat_Click()
{
    const LinkOperationScope running(link_);
    link_.setCancel(false);
    view_.setBusy(true);
    LogStore store(link_, view_, instrument_, sequences_.imagePath(), startFolder_);
    // An image that cannot be read imports nothing: the operator is told why
    // once, rather than seven steps that each failed.
    LoadedImage loaded = LoadedImage::load(sequences_.imagePath());
    if (!loaded.image) {
        const QString line = StepTexts::ImageNotImported(sequences_.imagePath(), loaded.failure);
        view_.AppendLogLine(line, LogBoxColor::Failure);
        link_.AddLog(line);
        view_.setBusy(false);
        return;
    }
    store.setImage(std::move(*loaded.image));
    store.StoreAll();
    treeDirty_ = treeDirty_ || store.TreeDirty();
    view_.setBusy(false);
}

namespace {
// The question of a number and the title of the next one; only Yes goes on.
// Both questions here erase the instrument's data or switch it off, so No is
// the default answer.
bool confirmed(int textId)
{
    return Notifier::current().askYesNoDefaultNo(modMain::LoadResText(textId), modMain::LoadResText(textId + 1));
}
} // namespace

bool DownloadPage::clearData()
{
    // Clearing is allowed by a read of the instrument's information; a
    // connection made since (another instrument may answer it) needs its own.
    if (link_.Connected() && !instrument_.ReadInConnection(link_.ConnectionNumber())) {
        const QString line = modMain::LoadResText(DownloadTexts::BoxRemovalNotRead);
        view_.AppendLogLine(line, LogBoxColor::Failure);
        link_.AddLog(line);
        RestoreDownloadButtons();
        view_.setDownEnabled(ClearData, false);
        return false;
    }
    if (!link_.Connected()) {
        if (confirmed(DownloadTexts::AskDataClear))
            DataClear::TellAsked(link_, view_, ClearEnd::NotSent, false);
        RestoreDownloadButtons();
        return true;
    }
    const std::optional<ClearEnd> end = readAndClear();
    DataClear::TellAsked(link_, view_, end, link_.Connected());
    RestoreDownloadButtons();
    return true;
}

std::optional<ClearEnd> DownloadPage::readAndClear()
{
    // The clear takes the automatic mode's road: the whole memory read in
    // step and proven, every log of it held against the database, and the
    // operator told what the clear would lose before being asked.
    view_.AppendLogLine(modMain::LoadResText(DownloadTexts::BoxClearReading), LogBoxColor::Step);
    switch (sequences_.ReadForClear()) {
    case DownloadSequences::ClearRead::Read:
        break;
    // The check told that the clear was not sent, and which instrument answers.
    case DownloadSequences::ClearRead::Refused:
        return std::nullopt;
    case DownloadSequences::ClearRead::NotRead: {
        // A Cancel was told as the copy or its proof ended: no cure to name.
        const bool canceled = link_.Cancel() || view_.ProgressCanceled();
        tellClearNotSent(canceled ? QString() : modMain::LoadResText(DownloadTexts::BoxClearMemoryUnread));
        return std::nullopt;
    }
    }
    for (;;) {
        const DownloadSequences::ClearCheck& check = sequences_.CopyOnFileCheck();
        if (!check.read) {
            tellClearNotSent(modMain::LoadResText(DownloadTexts::BoxClearCheckUnread,
                                                  {QDir::toNativeSeparators(modMain::DatabasePath()), check.why}));
            return std::nullopt;
        }
        // Nothing the clear erases: nothing to ask, and nothing is sent.
        if (ClearReadBack::Witnesses(link_.CopiedImage()).isEmpty())
            return ClearEnd::NothingToClear;
        const ClearQuestion::Answer answer = ClearQuestion::Ask(check, link_);
        if (answer == ClearQuestion::Answer::No)
            return std::nullopt;
        if (answer == ClearQuestion::Answer::Clear)
            break;
        // Stored from the copy just read; asked again with what is on file now.
        if (!sequences_.StoreReadCopy())
            return std::nullopt;
    }
    view_.AppendLogLine(modMain::LoadResText(DownloadTexts::BoxRemovalStart), LogBoxColor::Step);
    // The question was open while the link ran: the cable may lead to
    // another instrument by now.
    return DataClear::Run(link_, view_, ClearTarget(instrument_.ReadIdentity()));
}

void DownloadPage::tellClearNotSent(const QString& why)
{
    for (const QString& line : {modMain::LoadResText(DownloadTexts::BoxRemovalNotSent), why}) {
        if (line.isEmpty())
            continue;
        view_.AppendLogLine(line, LogBoxColor::Failure);
        link_.AddLog(line);
    }
}

void DownloadPage::EnableConnectedCommands(DownloadPageView& view)
{
    for (int i : {AllDownload, InstrumentInfo, LoggerData, PowerOff})
        view.setDownEnabled(i, true);
    view.setDownEnabled(GetAndSave, Globals::FactoryMode);
}

bool DownloadPage::SameInstrument(IdentityCheck::Step step)
{
    return IdentityCheck::Confirm(link_, view_, instrument_, step, [this] { sequences_.DownloadInstrument(); });
}

DataClear::Target DownloadPage::ClearTarget(const std::optional<InstrumentIdentity>& identity)
{
    // The clear is only let go for the identity the pages were read with
    // (SameInstrument): one never read is never cleared.
    return {identity.value_or(InstrumentIdentity{}),
            [this, identity] { return identity && SameInstrument(IdentityCheck::Step::Clear); }, clearsInDoubt_};
}

std::optional<InstrumentIdentity> DownloadPage::IdentityOfThisConnection() const
{
    return IdentityCheck::ReadIn(instrument_, link_.ConnectionNumber());
}

bool DownloadPage::powerOff()
{
    if (!confirmed(DownloadTexts::AskPowerOff)) {
        RestoreDownloadButtons();
        return false;
    }
    if (!link_.Connected()) {
        view_.AppendLogLine(modMain::LoadResText(DownloadTexts::BoxPowerOffNoResponse), LogBoxColor::Failure);
        RestoreDownloadButtons();
        return true;
    }
    view_.setExitEnabled(false);
    view_.AppendLogLine(modMain::LoadResText(DownloadTexts::BoxPowerOff), LogBoxColor::Step);
    // The question was open while the link ran: the cable may lead to another
    // instrument by now. The one meant is the one the pages were read from,
    // in this connection or before it; with none read, the one that answers.
    const std::optional<InstrumentIdentity> shown =
        IdentityOfThisConnection() ? IdentityOfThisConnection() : instrument_.ReadIdentity();
    const ::PowerOff::End end = powerOff_.SwitchOff({shown, !shown});
    if (!end.sent) {
        view_.setExitEnabled(true);
        RestoreDownloadButtons();
        return true;
    }
    instrument_.setCommFlags(false);
    powerOff_.TellSwitchedOff(end);
    // The download buttons wait for the next connection.
    view_.setOptionEnabled(savedOption_);
    view_.setExitEnabled(true);
    return true;
}
