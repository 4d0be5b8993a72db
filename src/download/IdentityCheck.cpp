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

// `shownSerial`: the serial number of the instrument the step was meant for.
QString reason(Verdict verdict, const QString& shownSerial, const std::optional<InstrumentIdentity>& now)
{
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
    return modMain::LoadResText(BoxIdentityNotRead, {serialNow});
}

// An instrument that holds a text its answers cannot carry (a comma in an
// ID) gives no identity, and gives none however often it is asked: the
// reason is that text, and its information is not read again for nothing.
ReplyRefusal lastingRefusal(const LinkOperations& link, Verdict verdict)
{
    const ReplyRefusal refusal = verdict == Verdict::Silent ? link.LastRefusal() : ReplyRefusal{};
    return refusal.lasting() ? refusal : ReplyRefusal{};
}

} // namespace

Verdict Compare(const clsInstrument& model, quint64 connection, const std::optional<InstrumentIdentity>& now)
{
    if (!now)
        return Verdict::Silent;
    const std::optional<InstrumentIdentity> read = model.ReadIdentity();
    // Compared with the identity as the instrument gave it, never with the
    // pages' unsent edits of user, station or serial number. All five must
    // agree: the logs are filed under user and station as well.
    if (read && now->serialNo != read->serialNo)
        return Verdict::OtherSerial;
    if (read && *now != *read)
        return Verdict::OtherIdentity;
    // A model read in an earlier connection (or never) says nothing of what
    // answers now, even under the same identity: its settings may have
    // changed meanwhile.
    if (!read || !model.ReadInConnection(connection))
        return Verdict::NotRead;
    return Verdict::Same;
}

std::optional<InstrumentIdentity> ReadNow(LinkOperations& link)
{
    clsInstrument answered;
    if (!link.GetRomNo(answered))
        return std::nullopt;
    return InstrumentIdentity::of(answered);
}

bool Confirm(LinkOperations& link, DownloadReport& report, const clsInstrument& model, Step step,
             const std::function<void()>& readAnew, QString* why)
{
    const std::optional<InstrumentIdentity> now = ReadNow(link);
    const Verdict verdict = Compare(model, link.ConnectionNumber(), now);
    if (verdict == Verdict::Same)
        return true;
    const QString notDone = modMain::LoadResText(stepText(step));
    const std::optional<InstrumentIdentity> read = model.ReadIdentity();
    const ReplyRefusal refusal = lastingRefusal(link, verdict);
    const QString because = refusal.lasting() ? StepTexts::InstrumentRefusal(refusal)
                                              : reason(verdict, read ? read->serialNo : model.SerialNo(), now);
    report.AppendLogLine(notDone, LogBoxColor::Failure);
    report.AppendLogLine(because, LogBoxColor::Failure);
    link.AddLog(notDone);
    link.AddLog(because);
    if (why)
        *why = because;
    // The program's stop sends nothing more; the pages are not read again.
    if (readAnew && !link.StopRequested() && !refusal.lasting())
        readAnew();
    return false;
}

std::optional<InstrumentIdentity> ReadIn(const clsInstrument& model, quint64 connection)
{
    if (connection == 0 || model.ReadConnection() != connection)
        return std::nullopt;
    return model.ReadIdentity();
}

Verdict CompareIdentity(const std::optional<InstrumentIdentity>& meant, const std::optional<InstrumentIdentity>& now)
{
    if (!now)
        return Verdict::Silent;
    if (!meant)
        return Verdict::NotRead;
    if (now->serialNo != meant->serialNo)
        return Verdict::OtherSerial;
    // All five: another instrument may carry the same serial number.
    return *now == *meant ? Verdict::Same : Verdict::OtherIdentity;
}

bool ConfirmPowerOff(LinkOperations& link, DownloadReport& report, const std::optional<InstrumentIdentity>& meant,
                     const std::function<void()>& readAnew, std::optional<InstrumentIdentity>* now)
{
    const std::optional<InstrumentIdentity> answered = ReadNow(link);
    if (now)
        *now = answered;
    const Verdict verdict = CompareIdentity(meant, answered);
    if (verdict == Verdict::Same)
        return true;
    const QString notDone = modMain::LoadResText(stepText(Step::PowerOff));
    // Never read in this connection: nothing says which instrument was
    // meant, and nothing more is read (a cancelled download stays so).
    const ReplyRefusal refusal = lastingRefusal(link, verdict);
    const QString because = refusal.lasting() ? StepTexts::InstrumentRefusal(refusal)
        : verdict == Verdict::NotRead
        ? modMain::LoadResText(BoxPowerOffIdentityNotRead, {answered ? answered->serialNo : QString()})
        : reason(verdict, meant ? meant->serialNo : QString(), answered);
    report.AppendLogLine(notDone, LogBoxColor::Failure);
    report.AppendLogLine(because, LogBoxColor::Failure);
    link.AddLog(notDone);
    link.AddLog(because);
    if (verdict != Verdict::NotRead && readAnew && !link.StopRequested() && !refusal.lasting())
        readAnew();
    return false;
}

PendingIdentity PendingIdentity::of(const clsInstrument& model)
{
    return {model.Change_UserID(), model.Change_StationID(), model.Change_SerialNo(), model.Change_DummySerial()};
}

void NoteUploaded(clsInstrument& model, const PendingIdentity& before)
{
    std::optional<InstrumentIdentity> read = model.ReadIdentity();
    if (!read)
        return;
    if (before.userId && !model.Change_UserID())
        read->userId = model.UserID();
    if (before.stationId && !model.Change_StationID())
        read->stationId = model.StationID();
    if (before.serialNo && !model.Change_SerialNo())
        read->serialNo = model.SerialNo();
    if (before.manufactureNo && !model.Change_DummySerial())
        read->manufactureNo = model.DummySerial();
    model.setReadIdentity(read);
}

} // namespace IdentityCheck
