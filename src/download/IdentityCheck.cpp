/*
 * Decides whether the instrument that answers now is the one the model was read from, and refuses
 * a step when it is not. Confirm runs the whole check: it reads the identity, has it compared, and
 * on any verdict but Same tells the reason and may have the pages read again. The identity to
 * compare with is kept in the model, so an upload that changes it must be followed by
 * NoteUploaded, with the change flags noted beforehand; otherwise the next check would take the
 * same instrument for another.
 */
#include "download/IdentityCheck.h"

#include "common/MessageCatalog.h"
#include "download/DownloadReport.h"
#include "download/DownloadTexts.h"
#include "download/LinkOperations.h"
#include "download/StepTexts.h"
#include "model/clsInstrument.h"

namespace IdentityCheck {

namespace {

using namespace DownloadTexts;

// There is no default label, so a compiler can point out a new Step that lacks its case. The
// return after the switch serves only a value outside the enum.
int stepText(Step step)
{
    switch (step) {
    case Step::Clear:
        return BoxRemovalNotSent;
    case Step::Upload:
        return BoxUploadNotSent;
    case Step::Calibration:
        return BoxCalibrationNotSent;
    case Step::Copy:
        return BoxLogDataNotCopied;
    case Step::Store:
        return BoxLogDataNotStored;
    case Step::PowerOff:
        return BoxPowerOffNotSent;
    }
    return BoxRemovalNotSent;
}

} // namespace

QString Reason(Verdict verdict, const QString& shownSerial, const std::optional<InstrumentIdentity>& now)
{
    // Empty when nothing was read; the Silent text does without it.
    const QString serialNow = now ? now->serialNo : QString();
    switch (verdict) {
    case Verdict::Silent:
        return modMain::LoadResText(BoxIdentitySilent);
    case Verdict::OtherSerial:
        return modMain::LoadResText(BoxIdentityOtherSerial, {serialNow, shownSerial});
    case Verdict::OtherIdentity:
        return modMain::LoadResText(BoxIdentityOtherValues, {serialNow});
    case Verdict::NotRead:
    case Verdict::Same:
        break;
    }
    // Reached for NotRead. Same ends here too, although Confirm never asks for its reason.
    return modMain::LoadResText(BoxIdentityNotRead, {serialNow});
}

// What was not done comes first, then why, in the same order and wording in both logs.
void Refuse(LinkOperations& link, DownloadReport& report, Step step, const QString& because)
{
    const QString notDone = modMain::LoadResText(stepText(step));
    report.AppendLogLine(notDone, LogBoxColor::Failure);
    report.AppendLogLine(because, LogBoxColor::Failure);
    link.AddLog(notDone);
    link.AddLog(because);
}

ReplyRefusal LastingRefusal(const LinkOperations& link, Verdict verdict)
{
    // The link's last refusal counts only when no identity came back; with one read, it would not
    // explain the verdict.
    const ReplyRefusal refusal = verdict == Verdict::Silent ? link.LastRefusal() : ReplyRefusal{};
    return refusal.lasting() ? refusal : ReplyRefusal{};
}

Verdict Compare(const clsInstrument& model, quint64 connection, const std::optional<InstrumentIdentity>& now)
{
    // Compared with the identity as the instrument gave it, never with the
    // pages' unsent edits of user, station or serial number.
    const Verdict verdict = CompareIdentity(model.ReadIdentity(), now);
    // A model read in an earlier connection says nothing of what answers
    // now, even under the same identity: its settings may have changed
    // meanwhile.
    if (verdict == Verdict::Same && !model.ReadInConnection(connection))
        return Verdict::NotRead;
    return verdict;
}

std::optional<InstrumentIdentity> ReadNow(LinkOperations& link)
{
    // A model of its own keeps the pages' values untouched. It ends with this method, so the link
    // must not stay bound to it; HlifLinkOperations::GetRomNo sees to that.
    clsInstrument answered;
    if (!link.GetRomNo(answered))
        return std::nullopt;
    return InstrumentIdentity::of(answered);
}

bool Confirm(LinkOperations& link, DownloadReport& report, const clsInstrument& model, Step step,
             const std::function<void()>& readAnew, QString* why)
{
    const std::optional<InstrumentIdentity> now = ReadNow(link);
    // The connection number is taken after the read. If the link reconnected meanwhile, the model
    // belongs to the earlier connection and the verdict cannot be Same.
    const Verdict verdict = Compare(model, link.ConnectionNumber(), now);
    if (verdict == Verdict::Same)
        return true;
    // The serial number the instrument gave is preferred for the message, since the model's own
    // may hold an unsent edit.
    const std::optional<InstrumentIdentity> read = model.ReadIdentity();
    const ReplyRefusal refusal = LastingRefusal(link, verdict);
    const QString because = refusal.lasting() ? StepTexts::InstrumentRefusal(refusal)
                                              : Reason(verdict, read ? read->serialNo : model.SerialNo(), now);
    // The reason is composed and told before readAnew runs, because that reading may change the
    // model it speaks of.
    Refuse(link, report, step, because);
    if (why)
        *why = because;
    // The program's stop sends nothing more; the pages are not read again.
    if (readAnew && !link.StopRequested() && !refusal.lasting())
        readAnew();
    return false;
}

std::optional<InstrumentIdentity> ReadIn(const clsInstrument& model, quint64 connection)
{
    // Number 0 never matches; without this test, a model whose read connection is also 0 would
    // pass as read in it.
    if (connection == 0 || model.ReadConnection() != connection)
        return std::nullopt;
    return model.ReadIdentity();
}

Verdict CompareIdentity(const std::optional<InstrumentIdentity>& meant, const std::optional<InstrumentIdentity>& now)
{
    // The order of the tests picks the verdict: no answer wins over a model without an identity,
    // and the serial number is looked at before the rest. "1234" against "1235" is OtherSerial;
    // "1234" twice with different users is OtherIdentity.
    if (!now)
        return Verdict::Silent;
    if (!meant)
        return Verdict::NotRead;
    if (now->serialNo != meant->serialNo)
        return Verdict::OtherSerial;
    // All five must agree: another instrument may carry the same serial
    // number, and the logs are filed under user and station as well.
    return *now == *meant ? Verdict::Same : Verdict::OtherIdentity;
}

PendingIdentity PendingIdentity::of(const clsInstrument& model)
{
    // Filled by position in the order of the struct's fields. All four are bool, so a swapped pair
    // would compile unnoticed.
    return {model.Change_UserID(), model.Change_StationID(), model.Change_SerialNo(), model.Change_DummySerial()};
}

void NoteUploaded(clsInstrument& model, const PendingIdentity& before)
{
    std::optional<InstrumentIdentity> read = model.ReadIdentity();
    // Without a read identity there is nothing to bring up to date, and the uploaded values alone
    // would not make a whole one.
    if (!read)
        return;
    // Set before and clear now means accepted. If user "A" was edited to "B" and accepted, the
    // read identity now says "B" and the next comparison agrees; had the flag stayed set, it would
    // keep "A". The ROM number has no flag here and stays as read.
    if (before.userId && !model.Change_UserID())
        read->userId = model.UserID();
    if (before.stationId && !model.Change_StationID())
        read->stationId = model.StationID();
    if (before.serialNo && !model.Change_SerialNo())
        read->serialNo = model.SerialNo();
    if (before.manufactureNo && !model.Change_DummySerial())
        read->manufactureNo = model.DummySerial();
    // `read` is a copy, so the changes count only once they are written back.
    model.setReadIdentity(read);
}

} // namespace IdentityCheck
