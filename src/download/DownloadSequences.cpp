#include "download/DownloadSequences.h"

#include "common/AppSettings.h"
#include "common/DatabaseFile.h"
#include "common/FileFailureText.h"
#include "common/FolderAccess.h"
#include "common/Globals.h"
#include "common/MemoryImageFile.h"
#include "common/MemoryMap.h"
#include "common/MessageCatalog.h"
#include "download/DownloadReport.h"
#include "download/DownloadTexts.h"
#include "download/ErrorSerialLog.h"
#include "download/FactoryRecords.h"
#include "download/IdentityCheck.h"
#include "download/LinkOperations.h"
#include "download/StepTexts.h"
#include "model/clsInstrument.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <utility>

namespace {

using namespace DownloadTexts;

QString res(int id, const QVariantList& args = {})
{
    return modMain::LoadResText(id, args);
}

// Keeps the hourglass on for the length of a sequence.
class BusyScope {
public:
    explicit BusyScope(DownloadReport& report) : report_(report) { report_.setBusy(true); }
    ~BusyScope() { report_.setBusy(false); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    DownloadReport& report_;
};

constexpr int FullCopyLastBlock = modBinaryDump::LastDumpBlock;

} // namespace

DownloadSequences::DownloadSequences(LinkOperations& link, DownloadReport& report, clsInstrument& instrument,
                                     QString startFolder)
    : link_(link)
    , report_(report)
    , instrument_(instrument)
    , startFolder_(std::move(startFolder))
{
}

QString DownloadSequences::imagePath() const
{
    return startFolder_.isEmpty() ? MemoryImageFile::path() : MemoryImageFile::pathIn(startFolder_);
}

void DownloadSequences::keepSerialLog()
{
    ErrorSerialLog::KeepAndTell(startFolder_.isEmpty() ? Globals::StartFolder : startFolder_, report_, link_);
}

bool DownloadSequences::DownloadInstrument()
{
    BusyScope busy(report_);
    textUnreadable_ = false;
    if (!link_.Connected()) {
        report_.AppendLogLine(res(BoxInstrumentNoResponse), LogBoxColor::Failure);
        link_.AddLog(res(SerialInstrumentNoResponse, {StepTexts::Now()}));
        return false;
    }
    report_.AppendLogLine(res(BoxInstrumentStart), LogBoxColor::Step);
    link_.AddLog(res(SerialInstrumentStart, {StepTexts::Now()}));
    const QDateTime started = QDateTime::currentDateTime();

    // Whatever the model held is being replaced: until this read succeeds it
    // speaks for no connection, and then for the one it began in (a
    // connection made meanwhile has it read again).
    const quint64 connection = link_.ConnectionNumber();
    instrument_.setReadConnection(0);
    instrument_.setReadIdentity(std::nullopt);
    if (link_.GetInstrument(instrument_)) {
        instrument_.setCommFlags(true);
        instrument_.setReadConnection(connection);
        // What later steps hold the instrument's answers against, whatever
        // the pages edit.
        instrument_.setReadIdentity(InstrumentIdentity::of(instrument_));
        report_.RefreshInstrumentViews();
        // The latest rows are written only from a good calibration read; the
        // bump-test read and the row update do not decide the outcome.
        if (link_.GetLatestHistory(instrument_)) {
            link_.GetLatestBumpHistory(instrument_);
            instrument_.HistoryUpdate();
        }
        if (Globals::FactoryMode) {
            for (const QString& line : FactoryRecords::AdcLines(instrument_))
                report_.AppendLogLine(line, LogBoxColor::ConverterList);
        }
        report_.AppendLogLine(res(BoxInstrumentComplete), LogBoxColor::Step);
        link_.AddLog(res(SerialInstrumentFinished, {StepTexts::Now(), StepTexts::Elapsed(started)}));
        return true;
    }
    if (link_.Cancel()) {
        report_.AppendLogLine(res(BoxCanceled), LogBoxColor::Failure);
        link_.AddLog(res(SerialCanceled, {StepTexts::Now()}));
        return false;
    }
    // A failed read is shown as failed, whatever reply data came meanwhile.
    report_.AppendLogLine(res(BoxInstrumentFailed), LogBoxColor::Failure);
    link_.AddLog(res(SerialInstrumentFailLine));
    const ReplyRefusal refusal = link_.LastRefusal();
    if (instrument_.FailLine() == QStringLiteral("HC,R")) {
        report_.AppendLogLine(res(BoxInstrumentDateInvalid), LogBoxColor::Failure);
    } else if (const QString why = StepTexts::InstrumentRefusal(refusal); !why.isEmpty()) {
        // A text the answers cannot carry is told with what to change on the
        // instrument: the support engineer reads the same in the serial log.
        report_.AppendLogLine(why, LogBoxColor::Failure);
        if (refusal.lasting())
            link_.AddLog(why);
        textUnreadable_ = refusal.lasting();
    }
    link_.AddLog(res(SerialInstrumentFailed, {StepTexts::Now(), StepTexts::Elapsed(started)}));
    keepSerialLog();
    return false;
}

bool DownloadSequences::DownloadLogData(bool wholeMemory)
{
    BusyScope busy(report_);
    if (!readProvenCopy(wholeMemory))
        return false;
    storeCopy();
    return true;
}

bool DownloadSequences::readProvenCopy(bool wholeMemory, IdentityCheck::Step firstCheck)
{
    identityRefused_ = false;
    safelyStored_ = false;
    copyInDoubt_ = false;
    storedLogs_.clear();
    copyLogs_.clear();
    everyLogKnown_ = false;
    refusedFolders_.clear();
    if (!link_.Connected()) {
        report_.AppendLogLine(res(BoxLogDataNoResponse), LogBoxColor::Failure);
        link_.AddLog(res(SerialLogDataNoResponse, {StepTexts::Now()}));
        return false;
    }
    // The power events are filed under the identity of the live model, and
    // every log takes its ROM number from it: a model not read in this
    // connection (a line lost since may have brought another instrument) is
    // read first, and nothing is copied or stored when the read fails.
    if (!instrument_.ReadInConnection(link_.ConnectionNumber()) && !DownloadInstrument())
        return false;
    // The model shown may stand for an instrument the cable has since left:
    // nothing is copied unless the instrument answering is the one it was read
    // from.
    const auto readAnew = [this] { DownloadInstrument(); };
    if (!IdentityCheck::Confirm(link_, report_, instrument_, firstCheck, readAnew)) {
        identityRefused_ = true;
        return false;
    }
    report_.AppendLogLine(res(BoxLogDataStart), LogBoxColor::Step);
    link_.AddLog(res(SerialIntervalTrendStart, {StepTexts::Now()}));

    Globals::OpState = Globals::OpLogData;
    report_.OpenProgress(res(ProgressDownload));
    const bool full = wholeMemory || AppSettings().CompletelyRead;
    const QString image = imagePath();
    auto copy = [&] {
        QString path = image;
        return full ? link_.GetBinDump(path, 0, FullCopyLastBlock) : link_.GetFastBinDump(path);
    };
    // The retry below is compared with this first copy, not with an earlier
    // download's.
    link_.BeginMemoryCopy();
    bool complete = copy();
    bool copyFailed = false;
    for (int attempt = 1; !complete; ++attempt) {
        if (link_.CopyInDoubt()) {
            // A late answer may have been taken for another block: no retry
            // (it would be held to a copy in doubt), nothing stored, and
            // nothing may clear the instrument.
            report_.AppendLogLine(res(BoxLogDataFailed), LogBoxColor::Failure);
            report_.AppendLogLine(res(BoxCopyOutOfStep), LogBoxColor::Failure);
            link_.AddLog(res(SerialCopyOutOfStep, {StepTexts::Now()}));
            copyInDoubt_ = true;
            copyFailed = true;
            break;
        }
        // The operator's cancel, or the program ending: no retry and no
        // failure line, but the box's last line must not go on saying that
        // the copy runs. A stop after a block time-out copies nothing again.
        if ((link_.Cancel() && !link_.BinaryRetry()) || link_.StopRequested()) {
            tellCopyCanceled();
            break;
        }
        if (!link_.BinaryRetry() || attempt >= 2) {
            report_.AppendLogLine(res(BoxLogDataFailed), LogBoxColor::Failure);
            tellImageNotWritten();
            copyFailed = true;
            break;
        }
        report_.ShowProgressText(QStringLiteral("One more time !"));
        complete = copy();
    }
    // Nothing of a copy is stored before the instrument's own answers prove
    // it: a late block taken for another would go into the database for good.
    const bool proven = complete && proveCopy();
    report_.CloseProgress();
    Globals::OpState = Globals::OpIdle;
    // The serial log of a failed field download is the only record of what
    // the line did: kept before a later start deletes it.
    if (copyFailed || (complete && !proven))
        keepSerialLog();
    if (complete && !proven)
        return false;

    // The copy took minutes and another instrument may answer now: its logs
    // are stored only while the instrument the copy began with still answers,
    // and filed under the identity it gives, not under the pages' unsent edits.
    if (complete && !IdentityCheck::Confirm(link_, report_, instrument_, IdentityCheck::Step::Store, readAnew)) {
        identityRefused_ = true;
        return false;
    }
    // Bytes nobody asked for in the answers since the proof: one of the
    // copy's blocks may stand for another after all.
    if (complete && inDoubtSinceProof())
        return false;
    return complete;
}

bool DownloadSequences::inDoubtSinceProof()
{
    if (!link_.CopyInDoubt())
        return false;
    report_.AppendLogLine(res(BoxLogDataFailed), LogBoxColor::Failure);
    report_.AppendLogLine(res(BoxCopyInDoubtBeforeStore), LogBoxColor::Failure);
    link_.AddLog(res(SerialCopyInDoubtBeforeStore, {StepTexts::Now()}));
    copyInDoubt_ = true;
    keepSerialLog();
    return true;
}

clsInstrument DownloadSequences::filedUnder() const
{
    clsInstrument filed = instrument_;
    if (const std::optional<InstrumentIdentity> read = instrument_.ReadIdentity())
        read->applyTo(filed);
    return filed;
}

void DownloadSequences::storeCopy()
{
    const clsInstrument filed = filedUnder();
    LogStore store(link_, report_, filed, imagePath(), startFolder_);
    store.setCopiedImage(link_.CopiedImage());
    safelyStored_ = store.StoreAll();
    storedLogs_ = store.StoredLogs();
    copyLogs_ = store.CopyLogs();
    everyLogKnown_ = store.EveryLogKnown();
    refusedFolders_ = store.RefusedFolders();
    treeDirty_ = treeDirty_ || store.TreeDirty();
}

DownloadSequences::ClearRead DownloadSequences::ReadForClear()
{
    BusyScope busy(report_);
    clearCheck_ = {};
    identityRefused_ = false;
    // The clear is meant for the instrument whose information the pages
    // show: another one at the cable is named, and the clear told not sent,
    // before anything is read.
    if (!readProvenCopy(true, IdentityCheck::Step::Clear))
        return identityRefused_ ? ClearRead::Refused : ClearRead::NotRead;
    // What the copy's logs are, as the store would take them, with nothing
    // written: the same keys that the check before the automatic erase holds
    // against the database.
    const clsInstrument filed = filedUnder();
    LogStore rehearsal(link_, report_, filed, imagePath(), startFolder_);
    rehearsal.setCopiedImage(link_.CopiedImage());
    rehearsal.Rehearse();
    copyLogs_ = rehearsal.CopyLogs();
    everyLogKnown_ = rehearsal.EveryLogKnown();
    CheckCopyOnFile();
    return ClearRead::Read;
}

void DownloadSequences::CheckCopyOnFile()
{
    clearCheck_ = {};
    clearCheck_.everyLogKnown = everyLogKnown_;
    QString why;
    std::optional<std::vector<StoredLogFinding>> findings =
        StoredLogCheck::Check(modMain::DatabasePath(), copyLogs_, &why);
    clearCheck_.read = findings.has_value();
    clearCheck_.why = why;
    if (findings)
        clearCheck_.notOnFile = std::move(*findings);
}

bool DownloadSequences::StoreReadCopy()
{
    BusyScope busy(report_);
    // The copy read for the clear, proven then: stored only while the
    // instrument it was read from answers, and only while nothing came
    // unasked since its proof.
    const auto readAnew = [this] { DownloadInstrument(); };
    if (!IdentityCheck::Confirm(link_, report_, instrument_, IdentityCheck::Step::Store, readAnew))
        return false;
    if (inDoubtSinceProof())
        return false;
    storeCopy();
    CheckCopyOnFile();
    return true;
}

bool DownloadSequences::proveCopy()
{
    report_.OpenProgress(res(ProgressProof));
    // The proof reads the whole copy again, as long as the copy took: the
    // window says how far it is, and its Cancel ends the proof with nothing
    // stored.
    const bool proven = link_.ProveCopy([this](int nth, int blocks) { report_.ShowProofProgress(nth, blocks); });
    if (proven)
        return true;
    const CopyProofEnd end = link_.ProofEnded();
    // Proven, but its image could not take the image file's name: nothing
    // of it is stored, as with any copy whose image was not written.
    if (end.proven()) {
        report_.AppendLogLine(res(BoxLogDataFailed), LogBoxColor::Failure);
        tellImageNotWritten();
        return false;
    }
    copyInDoubt_ = true;
    tellUnstored(end);
    return false;
}

void DownloadSequences::tellCopyCanceled()
{
    report_.AppendLogLine(res(BoxCopyCanceled), LogBoxColor::Failure);
    link_.AddLog(res(SerialCopyCanceled, {StepTexts::Now()}));
}

void DownloadSequences::tellImageNotWritten()
{
    const QString image = imagePath();
    // A full disk leaves the folder writable: the system's reason is the only
    // way the operator learns why.
    if (const FileFailure why = link_.ImageWriteFailure(); why.failed()) {
        const QString line = res(BoxImageNotWritten, {QDir::toNativeSeparators(image), modMain::FileFailureText(why)});
        report_.AppendLogLine(line, LogBoxColor::Failure);
        link_.AddLog(line);
    }
    // An image that cannot be written is the likely cause: said plainly.
    if (const QString folder = FolderAccess::FirstUnwritable({QFileInfo(image).absolutePath()}); !folder.isEmpty()) {
        report_.AppendLogLine(StepTexts::UnwritableFolder(folder), LogBoxColor::Failure);
        link_.AddLog(StepTexts::UnwritableFolder(folder));
    }
}

void DownloadSequences::tellUnstored(const CopyProofEnd& end)
{
    // The block as the copy's progress named it ("Get FLASH Image 01A3"), or
    // the marker; the kind's own texts say what became of the copy.
    const QString named = end.subject();
    const CopyProofEnd::Texts texts = CopyProofEnd::textsOf(end.kind);
    report_.AppendLogLine(res(BoxLogDataFailed), LogBoxColor::Failure);
    report_.AppendLogLine(res(texts.box, {named}), LogBoxColor::Failure);
    link_.AddLog(res(texts.serial, {named, StepTexts::Now()}));
}
