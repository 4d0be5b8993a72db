// The proof of a memory copy against the instrument, the clear that rests on
// it, and the reads in step the proof is made of (CopyProof): blocks between
// markers answered in their place.
#include "link/uclHlif.h"

#include "common/MessageCatalog.h"
#include "link/CopyProof.h"
#include "link/LinkFrame.h"
#include "link/ProofMarker.h"
#include "link/SerialLog.h"

#include <optional>
#include <utility>

void uclHlif::readInStep(bool ofCopy,
                         const std::function<void(const CopyProof::Line&, const CopyProof::Progress&)>& reads,
                         const CopyProof::Progress& told)
{
    using Kind = CopyProofEnd::Kind;
    // The reads leave the operator's Cancel and the copy's time-out record
    // as they were: they belong to what comes after them (the clear, the
    // copy), not to these reads. A Cancel or a stop during them ends them
    // unread. A block that times out sets the Cancel too, and BinaryRetry
    // with it: that one is no operator's.
    const bool cancelBefore = transport_.Cancel();
    const bool retryBefore = transport_.BinaryRetry();
    transport_.setCancel(false);
    transport_.setBinaryRetry(false);
    stepRead_ = {.running = true, .ofCopy = ofCopy};
    // Nothing the reads can leave for later is done while the instrument
    // waits for a request or a request waits to leave (which holds back the
    // terminal's driver too, on the processor it would hand the request over
    // on): the lines of their exchanges in the serial log, and the operator
    // told how far they are. Both wait for the next block's answer to be on
    // the line, whose 512 bytes take milliseconds, or for the reads' end.
    std::optional<SerialLog::HeldExchanges> held(std::in_place);
    std::function<void()> tellLater;
    const CopyProof::Progress progress = [&told, &tellLater](int nth, int blocks) {
        if (told)
            tellLater = [&told, nth, blocks] { told(nth, blocks); };
    };
    const auto whileTheBlockComes = [&tellLater] {
        if (tellLater)
            std::exchange(tellLater, {})();
    };
    QByteArray answer;
    const auto takeAnswer = [&answer](QByteArrayView block) {
        answer = block.toByteArray();
        return true;
    };
    const CopyProof::Line line{
        [&](int block) {
            answer.clear();
            const bool read = ReadMemoryBlock(block, takeAnswer, whileTheBlockComes);
            // Bytes nobody asked for, before, during or beyond this block.
            if (stepOutOfStep())
                return CopyProof::Answer{Kind::OutOfStep, {}};
            return read ? CopyProof::Answer{Kind::Proven, std::move(answer)} : CopyProof::Answer{proofReadEnd(), {}};
        },
        [this](int index) { return ReadProofMarker(index); },
    };
    reads(line, progress);
    held.reset();
    stepRead_ = {};
    // A read ended before its answer came (a Cancel, a time-out): that answer
    // may still come, and must be no answer of the next request.
    transport_.abandonBlockRead();
    transport_.setCancel(cancelBefore);
    transport_.setBinaryRetry(retryBefore);
}

void uclHlif::stepOutOfStep(const QString& why)
{
    stepRead_.outOfStep = true;
    if (stepRead_.ofCopy)
        doubtCopy(why);
    else
        SerialLog::writeLine(QStringLiteral("<<< Memory read out of step: %1 >>>").arg(why));
}

bool uclHlif::ProveCopy(const std::function<void(int nth, int blocks)>& told)
{
    if (copy_.proofTried() || !copy_.watching() || copy_.inDoubt())
        return copy_.soundForClear();
    CopyProof::Result result;
    readInStep(
        true,
        [&](const CopyProof::Line& line, const CopyProof::Progress& progress) {
            result = CopyProof::Run(copy_.image(), copy_.storedBlocks(), copy_.lastBlock(), line, progress);
        },
        told);
    // Only now may the copy's image take the image's name: proven, or left
    // out for good with the image of the last proven copy kept as it was.
    const bool placed = copy_.proofEnded(result.end);
    if (result.proven()) {
        if (!placed)
            SerialLog::writeLine(
                QStringLiteral("<<< Image write error >>> %1 (%2)").arg(copy_.path(), copy_.writeError()));
        return copy_.soundForClear();
    }
    if (copy_.markInDoubt()) {
        const int reason = CopyProofEnd::textsOf(result.end.kind).reason;
        SerialLog::writeLine(
            QStringLiteral("<<< Memory copy not proven: %1 >>>")
                .arg(MessageCatalog::textIn(MessageCatalog::Language::English, reason, {result.end.subject()})));
    }
    return false;
}

uclHlif::BlocksInStep uclHlif::ReadBlocksInStep(const QList<int>& blocks)
{
    BlocksInStep read;
    readInStep(false, [&](const CopyProof::Line& line, const CopyProof::Progress&) {
        read.end = CopyProof::ReadInStep(blocks, line, [&read](int, const QByteArray& bytes) {
            read.contents.append(bytes);
            return CopyProofEnd::Kind::Proven;
        });
    });
    if (read.end.kind == CopyProofEnd::Kind::NothingToProve) {
        SerialLog::writeLine(QStringLiteral("<<< no memory block to read in step >>>"));
    } else if (!read.inStep()) {
        const int reason = CopyProofEnd::textsOf(read.end.kind).reason;
        SerialLog::writeLine(
            QStringLiteral("<<< Memory blocks not read in step: %1 >>>")
                .arg(MessageCatalog::textIn(MessageCatalog::Language::English, reason, {read.end.subject()})));
    }
    return read;
}

CopyProofEnd::Kind uclHlif::proofReadEnd() const
{
    using Kind = CopyProofEnd::Kind;
    if (instrumentGone())
        return Kind::InstrumentGone;
    if (transport_.StopRequested() || (transport_.Cancel() && !transport_.BinaryRetry()))
        return Kind::Canceled;
    return Kind::Unread;
}

CopyProofEnd::Kind uclHlif::ReadProofMarker(int index)
{
    using Kind = CopyProofEnd::Kind;
    const QByteArray body = ProofMarker::request(index);
    if (refuseToSend(body))
        return proofReadEnd();
    // Only bytes that come after the request can be its answer; any before
    // it, once the reads have asked for anything, are an answer out of its
    // place (and put a watched copy in doubt).
    transport_.dropPendingInput("before the request");
    transport_.discardReceived(transport_.takeReceived(), "before the request");
    if (stepOutOfStep())
        return Kind::OutOfStep;
    if (transport_.Cancel())
        return Kind::Canceled;
    // Sent once: a second answer to the same marker would stand where the
    // next block's answer belongs.
    transport_.sendOnce(body, StatusProofMarker);
    stepRead_.requested = true;
    std::optional<ProofMarker::Answer> answer;
    if (transport_.waitExchange(StatusProofMarker)) {
        // The first frame that ended is the answer, the station list as the
        // pages show it untouched by it.
        const QByteArray frame = transport_.takeFirstFrame();
        answer = ProofMarker::judge(frame, index);
        if (*answer == ProofMarker::Answer::Other)
            stepOutOfStep(QStringLiteral("the answer to marker %1 did not name it").arg(QString::fromLatin1(body)));
    }
    // Whatever came behind the answer, or is held behind it (or a piece of
    // one that never ended), answers nothing.
    transport_.discardReceived(transport_.takeReceived(), "behind the marker's answer");
    if (answer)
        transport_.discardHeldInput("behind the marker's answer");
    if (stepOutOfStep()) {
        transport_.setStatus(StatusFailure);
        return Kind::OutOfStep;
    }
    if (!answer)
        return proofReadEnd();
    if (*answer == ProofMarker::Answer::Unreadable) {
        // In its place and alone, so not told as out of step: it only shows
        // nothing of what it answers.
        SerialLog::writeLine(
            QStringLiteral("<<< the answer to marker %1 names no entry >>>").arg(QString::fromLatin1(body)));
        transport_.setStatus(StatusFailure);
        return Kind::MarkerUnreadable;
    }
    return Kind::Proven;
}

bool uclHlif::ClearAfterCopy()
{
    clearFollow_.reset();
    if (!ProveCopy()) {
        SerialLog::writeLine(QStringLiteral("<<< memory copy in doubt: XC,W not sent >>>"));
        transport_.setStatus(StatusFailure);
        return false;
    }
    copy_.clearAsked();
    const bool cleared = BodyDataClear();
    copy_.clearEnded();
    if (copy_.outOfStepAtClear())
        SerialLog::writeLine(
            QStringLiteral("<<< bytes came unasked while the clear ran: the copy may have been out of step >>>"));
    return cleared;
}

bool uclHlif::refuseClearOfCopyInDoubt(const QByteArray& body)
{
    if (!copy_.clearIsAsked() || !body.startsWith("XC,W"))
        return false;
    // The clear leaves now: from here on nothing can put the copy in doubt.
    if (copy_.soundForClear()) {
        copy_.clearSent();
        return false;
    }
    SerialLog::writeLine(
        QStringLiteral("<<< memory copy in doubt: %1 not sent >>>").arg(QString::fromLatin1(body.left(4))));
    transport_.setStatus(StatusFailure);
    return true;
}
