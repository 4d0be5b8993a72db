#include "download/AutomaticMode.h"

#include "common/AppSettings.h"
#include "common/DatabaseFile.h"
#include "common/FolderAccess.h"
#include "common/Globals.h"
#include "common/MessageCatalog.h"
#include "common/Notifier.h"
#include "download/CopyOnFile.h"
#include "download/DataClear.h"
#include "download/DownloadPage.h"
#include "download/DownloadTexts.h"
#include "download/ErrorSerialLog.h"
#include "download/IdentityCheck.h"
#include "download/LinkOperations.h"
#include "download/StepTexts.h"
#include "link/SerialLog.h"
#include "logbook/StoredLogCheck.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <optional>
#include <utility>

namespace {

using namespace DownloadTexts;

QString res(int id, const QVariantList& args = {})
{
    return modMain::LoadResText(id, args);
}

bool ask(int textId)
{
    return Notifier::current().askYesNo(res(textId), res(textId + 1));
}

} // namespace

AutomaticMode::AutomaticMode(LinkOperations& link, DownloadPage& page, DownloadPageView& view)
    : link_(link)
    , page_(page)
    , view_(view)
{
}

bool AutomaticMode::stopping(int skippedLine)
{
    if (!link_.StopRequested())
        return false;
    link_.AddLog(res(skippedLine));
    return true;
}

bool AutomaticMode::waitUnlessStopping(int skippedLine)
{
    if (stopping(skippedLine))
        return false;
    link_.WaitTicks(WaitTicks);
    return !stopping(skippedLine);
}

namespace {

// Why the log stops the erase, in the operator's words: its rows named by
// the Data page's name of its kind, never by a table.
QString reasonOf(const StoredLogFinding& found)
{
    using Why = StoredLogFinding::Why;
    const QString where = found.samples ? QDir::toNativeSeparators(found.where) : StepTexts::KindName(found.log.types);
    switch (found.why) {
    case Why::NotStored:
        return {};
    case Why::RowsMissing:
        return res(found.samples ? ReasonSamplesMissing : ReasonRowsMissing, {found.count, found.of, where});
    case Why::Differs:
        if (found.samples)
            return res(ReasonSamplesDiffer, {where});
        return found.of > 0 ? res(ReasonRowsDiffer, {found.count, found.of, where})
                            : res(ReasonContentDiffers, {where});
    case Why::Unreadable:
        if (found.where.isEmpty())
            return res(ReasonNoTrendFileNamed);
        if (found.log.samplesUnread || !found.fileFailure.failed())
            return res(ReasonCopiedSamplesUnread, {where});
        return res(ReasonFileUnreadable, {where, StepTexts::TrendFileUnreadReason(found.fileFailure, found.where)});
    }
    return {};
}

// The line that names the log, why it stops the erase and the way out that
// helps for it.
QString findingLine(const StoredLogFinding& found, const QString& database)
{
    using Why = StoredLogFinding::Why;
    const QVariantList naming = StepTexts::ListedLogNaming(found.listedName, found.listedDate, found.log);
    if (found.why == Why::NotStored)
        return res(BoxEraseStoppedNotStored, naming + QVariantList{database});
    // An event or history log gathers the rows of every download under one
    // head; a trend log or snapshot is one download's, kept as stored.
    const bool gathered = !found.log.dates;
    // A log that names no trend file has none to make readable.
    const bool unreadable = found.why == Why::Unreadable && !found.where.isEmpty();
    const int text = unreadable         ? BoxEraseStoppedUnreadable
        : !gathered                     ? BoxEraseStoppedDeleteLog
        : found.why == Why::RowsMissing ? BoxEraseStoppedRowsAddedAgain
                                        : BoxEraseStoppedDeleteGatheredLog;
    return res(text, naming + QVariantList{reasonOf(found)});
}

} // namespace

QString AutomaticMode::logsNotOnFile()
{
    const QString database = QDir::toNativeSeparators(modMain::DatabasePath());
    QString why;
    const std::optional<std::vector<StoredLogFinding>> findings =
        StoredLogCheck::Check(modMain::DatabasePath(), page_.Sequences().StoredLogs(), &why);
    if (!findings)
        return res(BoxRemovalNotReadBack, {database, why});
    QStringList lines;
    for (const StoredLogFinding& found : *findings) {
        erasureStoppedBy_ << StepTexts::ListedLog(found.listedName, found.listedDate);
        // The store named it already, with the same way out: once is enough.
        if (found.why == StoredLogFinding::Why::Differs && found.log.differsOnFile)
            continue;
        lines << findingLine(found, database);
    }
    return lines.join(QLatin1Char(' '));
}

bool AutomaticMode::withhold(const QString& why, const QString& serialWhy)
{
    view_.AppendLogLine(res(BoxRemovalNotSent), LogBoxColor::Failure);
    // Empty where the lines that say why were told already.
    if (!why.isEmpty())
        view_.AppendLogLine(why, LogBoxColor::Failure);
    link_.AddLog(res(SerialRemovalFailed));
    if (!serialWhy.isEmpty())
        link_.AddLog(serialWhy);
    return false;
}

bool AutomaticMode::failed()
{
    view_.AppendLogLine(res(BoxRemovalFailed), LogBoxColor::Failure);
    link_.AddLog(res(SerialRemovalFailed));
    return false;
}

bool AutomaticMode::removeData()
{
    // The memory is erased only when its logs are in the database: a failed
    // copy or store step leaves the data on the instrument.
    if (!page_.Sequences().LogsSafelyStored())
        return withhold(res(BoxRemovalUnstored), res(SerialRemovalSkippedUnstored));
    // A stop before or during the wait keeps the instrument's data, and so
    // does the operator's Cancel.
    if (!waitUnlessStopping(SerialRemovalSkippedEnding))
        return withhold(res(BoxRemovalEnding), {});
    if (view_.ProgressCanceled())
        return withholdCanceled();
    // The database is the only copy once the memory is cleared: a file that
    // the engine cannot read whole (or that is gone) keeps the instrument's data.
    const DatabaseCheck check = modMain::CheckDatabase(modMain::DatabasePath(), modMain::EraseCheckMilliseconds);
    if (check.status != DatabaseCheck::Status::Ok) {
        const QString database = QDir::toNativeSeparators(modMain::DatabasePath());
        // A file changed under the run was written by this download: it is
        // not "left unchanged", and the operator is told what went into it.
        const QString why = check.altered ? res(BoxRemovalDatabaseAltered, {database, check.findingsText})
            : check.message.isEmpty()     ? res(BoxDatabaseMissing, {database})
                                          : check.message;
        storeInDoubt_ = true;
        return withhold(why, res(SerialRemovalSkipped, {why}));
    }
    // The rows must be there, not only have been reported stored (a trigger,
    // another program or a lost write could have taken them out since), and
    // hold what the proven copy gives, not only as many rows: a log stored
    // earlier from a wrong copy would otherwise be all that is left.
    erasureStoppedBy_.clear();
    if (const QString notOnFile = logsNotOnFile(); !notOnFile.isEmpty() || !erasureStoppedBy_.isEmpty()) {
        storeInDoubt_ = true;
        // Logs the store named already stop it too: the serial log names them.
        const QString serialWhy = notOnFile.isEmpty() ? erasureStoppedBy_.join(QStringLiteral("; ")) : notOnFile;
        return withhold(notOnFile, res(SerialRemovalSkipped, {serialWhy}));
    }
    // The memory is erased only while the instrument whose logs were stored
    // answers, read again after the wait.
    const std::optional<ClearEnd> end = DataClear::Run(link_, view_, page_.ClearTarget(downloaded_));
    if (!end)
        return false;
    if (*end == ClearEnd::Confirmed && link_.CopyOutOfStepAtClear()) {
        // Erased, but bytes came unasked in front of the clear's answers: a
        // late answer of the copy may have been among them.
        clearOutOfStep_ = true;
        view_.AppendLogLine(res(BoxCopyOutOfStepAtClear), LogBoxColor::Failure);
        link_.AddLog(res(SerialCopyOutOfStepAtClear, {StepTexts::Now()}));
        return false;
    }
    if (*end == ClearEnd::Confirmed) {
        view_.AppendLogLine(res(BoxRemovalComplete), LogBoxColor::Step);
        link_.AddLog(res(SerialRemovalFinished));
        return true;
    }
    // The copy held nothing the clear erases: no step failed, and nothing
    // was erased.
    if (*end == ClearEnd::NothingToClear) {
        clearEnd_ = *end;
        DataClear::Tell(link_, view_, *end);
        return true;
    }
    // The copy could not be proven against the instrument: the memory stays
    // as it is, and the operator is told why as it happened.
    if (*end == ClearEnd::NotSent && link_.CopyInDoubt())
        return withholdUnproven();
    // Told as it ended; the rest of the run (the power off, the last line)
    // goes by the same end.
    clearEnd_ = *end;
    if (DataClear::ToldOf(*end).failed)
        failed();
    DataClear::Tell(link_, view_, *end);
    return false;
}

bool AutomaticMode::withholdCanceled()
{
    return withhold(res(BoxRemovalCanceled, {QDir::toNativeSeparators(modMain::DatabasePath())}),
                    res(SerialRemovalCanceled, {StepTexts::Now()}));
}

bool AutomaticMode::withholdUnproven()
{
    const CopyProofEnd end = link_.ProofEnded();
    if (end.kind == CopyProofEnd::Kind::Canceled) {
        // A stop is the program ending, not the operator's Cancel.
        if (link_.StopRequested())
            return withhold(res(BoxRemovalEnding), res(SerialRemovalSkippedEnding));
        return withholdCanceled();
    }
    // Proven before the store, then put in doubt by bytes that came unasked
    // since: one of its blocks may stand for another after all.
    if (end.proven())
        return withhold(res(BoxCopyInDoubtAfterIt, {QString(), QDir::toNativeSeparators(modMain::DatabasePath())}),
                        res(SerialCopyInDoubtAfterIt, {QString(), StepTexts::Now()}));
    // The block as the copy's progress named it ("Get FLASH Image 01A3"), or
    // the marker; the kind's own texts say what it means.
    const QString subject = end.subject();
    const CopyProofEnd::Texts texts = CopyProofEnd::textsOf(end.kind);
    return withhold(res(texts.box, {subject}), res(texts.serial, {subject, StepTexts::Now()}));
}

void AutomaticMode::tellWhereTheLogsAre(Where where, const QString& refusedFolder, bool markerUnread)
{
    // An instrument that answers a marker so answers it so each time, as one
    // does whose own text its answers cannot carry (its information is read
    // only once that text is changed on it): downloading again cannot help.
    const bool textUnreadable = page_.Sequences().InstrumentTextUnreadable();
    const int text = where == Where::StoredAndErased ? BoxLogsStoredAndErased
        : where == Where::StoredErasedOutOfStep      ? BoxLogsStoredErasedOutOfStep
        : where == Where::StoredAsTheClearLeftThem   ? DataClear::ToldOf(clearEnd_).where
        : markerUnread                               ? BoxLogsOnlyOnInstrumentMarkerUnreadable
        : textUnreadable                             ? BoxLogsOnlyOnInstrumentTextUnreadable
                                                     : BoxLogsOnlyOnInstrument;
    const QString database = QDir::toNativeSeparators(modMain::DatabasePath());
    // A linked trend folder fails every download alike: downloading again
    // cannot help until the link is moved away.
    const QString line = where == Where::OnlyOnInstrument && !refusedFolder.isEmpty()
        ? res(BoxLogsOnlyOnInstrumentFolderRefused, {database, QDir::toNativeSeparators(refusedFolder)})
        : where == Where::StoredButErasureStopped
        ? res(BoxLogsStoredButErasureStopped, {database, erasureStoppedBy_.join(QStringLiteral(", "))})
        : where == Where::OnFileAllBut ? res(BoxLogsOnFileAllBut, {database, notOnFile_.join(QStringLiteral(", "))})
                                       : res(text, {database});
    const bool wanting =
        where == Where::OnlyOnInstrument || where == Where::StoredButErasureStopped || where == Where::OnFileAllBut;
    view_.AppendLogLine(line, wanting ? LogBoxColor::Failure : LogBoxColor::AutoFinished);
    link_.AddLog(line);
}

void AutomaticMode::tellFailure(const QString& line)
{
    view_.AppendLogLine(line, LogBoxColor::Failure);
    link_.AddLog(line);
}

bool AutomaticMode::dataFolderWritable()
{
    // Unattended, the mode would copy the memory, store nothing, and switch
    // the instrument off, perhaps behind the start's own box about the
    // folder: it waits for a folder that can take the logs.
    const QString folder = FolderAccess::UnwritableDataFolder();
    if (folder.isEmpty())
        return true;
    tellFailure(res(BoxAutoNotStarted));
    tellFailure(StepTexts::UnwritableFolder(folder));
    return false;
}

bool AutomaticMode::powerOff()
{
    // Whichever instrument answers now would be switched off: only the one
    // whose identity this run's download read is, failed or cancelled as the
    // run may be. A step refused for another one has read the pages anew for
    // it, so the pages do not say which one that was.
    switchedOff_ = page_.PowerOffs().SwitchOff({downloaded_, false});
    return switchedOff_.sent;
}

void AutomaticMode::leaveOn(bool answering)
{
    if (link_.StopRequested())
        return;
    if (answering) {
        DownloadPage::EnableConnectedCommands(view_);
        return;
    }
    tellFailure(res(BoxLeftOnProbing));
    handBackNext_ = true;
    link_.ProbeUntilAnswered();
}

bool AutomaticMode::RunAutomaticMode()
{
    if (handBackNext_) {
        handBackNext_ = false;
        tellFailure(res(BoxAnswersAfterUnconfirmedClear));
        DownloadPage::EnableConnectedCommands(view_);
        return false;
    }
    if (!dataFolderWritable())
        return false;
    const LinkOperationScope running(link_);
    link_.setCancel(false);
    view_.setAutoLoadEnabled(0, false);
    view_.setAutoLoadEnabled(1, false);
    Globals::OpState = Globals::OpAutoMode;
    // The power off empties the log box: what went wrong is written again
    // after it, so every failure line of the run is kept as it is written,
    // and so is every notice of what the store kept beside a log.
    DownloadReport::KeptLines failures;
    view_.CollectFailureLines(&failures);
    storeInDoubt_ = false;
    erasureStoppedBy_.clear();
    clearEnd_ = ClearEnd::NotSent;
    clearOutOfStep_ = false;
    const int keptBefore = ErrorSerialLog::KeptSoFar().count;
    // No click started the run: until the copy names itself, the window
    // says what is going on.
    view_.OpenProgress(res(ProgressDownloading));
    view_.AppendLogLine(res(BoxAutoStart), LogBoxColor::AutoStart);
    link_.AddLog(res(SerialAutoStart, {StepTexts::Now()}));

    DownloadSequences& sequences = page_.Sequences();
    bool ok = sequences.DownloadInstrument();
    // Read first, the identity stays when a later read fails or is cancelled.
    downloaded_ = page_.IdentityOfThisConnection();
    switchedOff_ = {};
    if (view_.ProgressCanceled())
        ok = false;
    // The data removal clears the whole memory, so the copy before it reads
    // the whole memory: a log outside the ranges the fast copy probes as used
    // would be erased without having been copied.
    const bool removal = AppSettings().AutoRemove;
    bool copied = false;
    if (ok) {
        ok = sequences.DownloadLogData(removal);
        copied = true;
        if (view_.ProgressCanceled())
            ok = false;
    }
    bool erased = false;
    if (ok && removal) {
        ok = removeData();
        erased = ok && clearEnd_ != ClearEnd::NothingToClear;
    }
    // What an earlier run stored says nothing of this one.
    const bool stored = copied && sequences.LogsSafelyStored() && !storeInDoubt_;
    // A copy whose logs could not all be stored is a failed run, with or
    // without the removal: the final line must say so.
    if (ok && !stored)
        ok = false;
    if (view_.ProgressCanceled())
        ok = false;

    // A stop before this point ended a step of the run; one during the
    // pause before the power off skips only the power off, and the run is
    // what its steps made it.
    if (link_.StopRequested())
        ok = false;
    // A program that is ending leaves the instrument on: it is not switched
    // off, and the window is not made ready for the next instrument.
    bool emptied = false;
    if (clearMayBeRunning(clearEnd_)) {
        // Switched off in the middle of its clear, the instrument could be
        // left with its memory half erased: it stays on, and the box keeps
        // every line of the run.
        tellFailure(res(BoxPowerOffSkippedStillClearing));
        leaveOn(false);
    } else if (waitUnlessStopping(SerialPowerOffSkippedEnding)) {
        emptied = powerOff();
        if (!emptied) {
            ok = false;
            leaveOn(true);
        }
    }
    view_.CollectFailureLines(nullptr);

    // The final line is what the run was, whatever reply data came.
    if (ok) {
        view_.AppendLogLine(res(BoxAutoComplete), LogBoxColor::AutoFinished);
        link_.AddLog(res(SerialAutoFinished, {StepTexts::Now()}));
    } else {
        view_.AppendLogLine(res(BoxAutoFailed), LogBoxColor::Failure);
        link_.AddLog(res(SerialAutoFailed, {StepTexts::Now()}));
    }
    // Right under it, that the instrument went off: it answers no more, and
    // that is no fault to look for.
    page_.PowerOffs().TellSwitchedOff(switchedOff_);
    // Why the run failed must stay in sight after the box was emptied.
    if (emptied) {
        for (const auto& [line, colour] : std::as_const(failures))
            view_.AppendLogLine(line, colour);
    }
    if (!ok)
        tellWhereTheSerialLogIs(keptBefore);
    const std::set<QString>& refused = sequences.RefusedFolders();
    // Logs that stopped the erase leave the others stored as the copy gives
    // them: the line names them, not the whole database as wanting.
    const bool storedButStopped = copied && sequences.LogsSafelyStored() && !erasureStoppedBy_.isEmpty();
    // A store that left logs out says nothing of the database: an earlier
    // download may have stored them all. The line says what is on file.
    const CopyOnFile::Holding onFile =
        copied && !sequences.LogsSafelyStored() && refused.empty() ? CopyOnFile::Of(sequences) : CopyOnFile::Holding{};
    notOnFile_ = onFile.missing;
    using Holds = CopyOnFile::Holding::Kind;
    tellWhereTheLogsAre(erased                             ? Where::StoredAndErased
                            : clearOutOfStep_              ? Where::StoredErasedOutOfStep
                            : storedButStopped             ? Where::StoredButErasureStopped
                            : onFile.kind == Holds::All    ? Where::StoredAsTheClearLeftThem
                            : onFile.kind == Holds::AllBut ? Where::OnFileAllBut
                            : !stored                      ? Where::OnlyOnInstrument
                                                           : Where::StoredAsTheClearLeftThem,
                        copied && !refused.empty() ? *refused.begin() : QString(),
                        copied && sequences.CopyInDoubt()
                            && link_.ProofEnded().kind == CopyProofEnd::Kind::MarkerUnreadable);
    page_.setTreeDirty(true);
    view_.setAutoLoadEnabled(0, true);
    view_.setAutoLoadEnabled(1, view_.AutoLoadChecked(0));
    view_.CloseProgress();
    Globals::OpState = Globals::OpIdle;
    return ok;
}

void AutomaticMode::tellWhereTheSerialLogIs(int keptBefore)
{
    // Support reads what went wrong there: the log as the link writes it,
    // or the files failed steps kept it in and the log begun after them.
    const QString current = QDir::toNativeSeparators(SerialLog::path());
    const ErrorSerialLog::Kept kept = ErrorSerialLog::KeptSoFar();
    const int keptNow = kept.count - keptBefore;
    const QFileInfo last(QDir::toNativeSeparators(kept.last));
    const QString line = keptNow <= 0 ? res(BoxAutoSerialLog, {current})
        : keptNow == 1                ? res(BoxAutoSerialLogKept, {last.filePath(), current})
                                      : res(BoxAutoSerialLogKeptMany, {keptNow, last.path(), last.fileName(), current});
    view_.AppendLogLine(line, LogBoxColor::NoData);
}

void AutomaticMode::CheckBoxClick(DownloadPageView& view_, int index, bool& armed)
{
    if (!armed || index < 0 || index > 1)
        return;
    armed = false;
    AppSettingsData& settings = AppSettings();
    const bool checked = view_.AutoLoadChecked(index);
    if (index == 0 && checked) {
        const bool yes = ask(AskAutoLoadOn);
        settings.AutoLoad = yes;
        view_.setAutoLoadEnabled(1, yes);
        if (!yes)
            view_.setAutoLoadChecked(0, false);
    } else if (index == 0) {
        if (ask(AskAutoLoadOff)) {
            settings.AutoLoad = false;
            settings.AutoRemove = false;
            view_.setAutoLoadChecked(1, false);
            view_.setAutoLoadEnabled(1, false);
        } else {
            settings.AutoLoad = true;
            view_.setAutoLoadEnabled(1, true);
            view_.setAutoLoadChecked(0, true);
        }
    } else if (checked) {
        // Yes arms the erasure of the instrument's memory after each
        // download: No is the default answer.
        const bool yes = Notifier::current().askYesNoDefaultNo(res(AskAutoRemove), res(AskAutoRemove + 1));
        settings.AutoRemove = yes;
        if (!yes)
            view_.setAutoLoadChecked(1, false);
    } else {
        settings.AutoRemove = false;
    }
    armed = true;
}
