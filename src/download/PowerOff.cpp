#include "download/PowerOff.h"

#include "common/MessageCatalog.h"
#include "download/ClearsInDoubt.h"
#include "download/DownloadPage.h"
#include "download/DownloadTexts.h"
#include "download/IdentityCheck.h"
#include "download/LinkOperations.h"
#include "download/StepTexts.h"

#include <utility>

using namespace DownloadTexts;

PowerOff::PowerOff(LinkOperations& link, DownloadPageView& view, ClearsInDoubt& inDoubt, std::function<void()> readAnew)
    : link_(link)
    , view_(view)
    , inDoubt_(inDoubt)
    , readAnew_(std::move(readAnew))
{
}

PowerOff::End PowerOff::SwitchOff(const Meant& meant)
{
    End end;
    if (link_.StopRequested())
        return end;
    // Every instrument is asked before the command, whatever this program
    // knows of it: a clear may have been left running by a run of the
    // program before this one (ended, or crashed), or by another program on
    // the same data folder, and none of that need be known here. Only the
    // instrument's own answer says it is not clearing, never the time since
    // a clear nor its silence. An idle one answers "finished" at once. A
    // check asks and changes nothing, whoever answers it.
    const LinkOperations::ClearCheck check = link_.AskClearFinished();
    // The identity is read after the check, right before "RO,W": the
    // instrument answering then must be the one meant. One put on the line
    // before the check answers here with its own identity, and nothing is
    // sent to it.
    const std::optional<InstrumentIdentity> now = IdentityCheck::ReadNow(link_);
    if (!isMeant(meant, now))
        return end;
    if (!notClearing(*now, check))
        return end;
    end.instrument = now;
    if (link_.StopRequested())
        return end;
    end.answered = link_.BodyPowerOff();
    end.sent = true;
    // A program that is ending does not reopen the port for the next instrument.
    if (!link_.StopRequested())
        view_.FinishPowerOff();
    return end;
}

bool PowerOff::isMeant(const Meant& meant, const std::optional<InstrumentIdentity>& now)
{
    using IdentityCheck::Verdict;
    // A connection whose instrument no page shows: the one answering is
    // meant, as long as it answers with its identity.
    const Verdict verdict = meant.whoeverAnswers && !meant.identity
        ? (now ? Verdict::Same : Verdict::Silent)
        : IdentityCheck::CompareIdentity(meant.identity, now);
    if (verdict == Verdict::Same)
        return true;
    // Never read in this connection: nothing says which instrument was
    // meant, and nothing more is read (a cancelled download stays so).
    const ReplyRefusal refusal = IdentityCheck::LastingRefusal(link_, verdict);
    const QString because = refusal.lasting() ? StepTexts::InstrumentRefusal(refusal)
        : verdict == Verdict::NotRead
        ? modMain::LoadResText(BoxPowerOffIdentityNotRead, {now ? now->serialNo : QString()})
        : IdentityCheck::Reason(verdict, meant.identity ? meant.identity->serialNo : QString(), now);
    IdentityCheck::Refuse(link_, view_, IdentityCheck::Step::PowerOff, because);
    if (verdict != Verdict::NotRead && readAnew_ && !link_.StopRequested() && !refusal.lasting())
        readAnew_();
    return false;
}

bool PowerOff::notClearing(const InstrumentIdentity& instrument, LinkOperations::ClearCheck check)
{
    // A clear of it this program could not see end: told with it.
    const bool inDoubt = inDoubt_.holds(instrument);
    if (check == LinkOperations::ClearCheck::Finished) {
        if (inDoubt) {
            inDoubt_.over(instrument);
            link_.AddLog(modMain::LoadResText(SerialPowerOffClearFinished, {instrument.serialNo}));
        }
        return true;
    }
    const bool busy = check == LinkOperations::ClearCheck::Busy;
    const int why = inDoubt ? (busy ? BoxPowerOffClearBusy : BoxPowerOffClearUnanswered)
                            : (busy ? BoxPowerOffStillClearing : BoxPowerOffClearCheckUnanswered);
    tell(modMain::LoadResText(BoxPowerOffNotSent));
    tell(modMain::LoadResText(why, {instrument.serialNo}));
    return false;
}

void PowerOff::tell(const QString& line)
{
    view_.AppendLogLine(line, LogBoxColor::Failure);
    link_.AddLog(line);
}

void PowerOff::TellSwitchedOff(const End& end)
{
    // Unanswered, nothing says it went off: the probes that find nothing
    // then say so as they always do.
    if (!end.sent || !end.answered || link_.StopRequested())
        return;
    const QString line = modMain::LoadResText(BoxSwitchedOff, {end.instrument ? end.instrument->serialNo : QString()});
    view_.AppendLogLine(line, LogBoxColor::Step);
    link_.AddLog(line);
}
