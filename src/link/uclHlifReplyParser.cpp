// Where the link reads what the instrument answered: checks a received
// frame and has it decoded (LinkReplyDecoder) into the bound instrument
// model, keeps what the reply tells the link itself, and says why an answer
// was refused.
#include "link/uclHlif.h"

#include "common/MessageCatalog.h"
#include "link/LinkFrame.h"
#include "link/LinkReplyDecoder.h"
#include "link/ReplyFields.h"
#include "link/ReplyMatch.h"
#include "link/ReplyRefusal.h"
#include "link/SerialLog.h"
#include "model/clsInstrument.h"

#include <optional>

namespace {

constexpr int MinimumReplyLength = 15;
constexpr int TextConnectFinished = 5514;
const QString FormatErrorText = QStringLiteral("<<< Format error >>>");

} // namespace

bool uclHlif::answersLastRequest(const QByteArray& frame) const
{
    return ReplyMatch::answers(frame, transport_.lastFrame());
}

clsInstrument& uclHlif::model()
{
    return instrument_ ? *instrument_ : *scratchModel_;
}

bool uclHlif::ParseReply(QByteArray& frame)
{
    lastReply_ = frame;
    if (frame.size() < 3)
        return false;
    if (frame.size() < MinimumReplyLength) {
        SerialLog::writeLine(FormatErrorText);
        if (const std::optional<ReplyRefusal> cut = ReplyMatch::cutShort(frame, transport_.lastFrame()))
            noteRefusal(*cut);
        return false;
    }
    const char resultChar = frame.at(10);
    // The texts the answer holds are read from what came, before a byte of
    // it is dropped.
    const std::optional<QByteArray> whole = ReplyFields::wholeFields(frame);
    frame.replace(LinkFrame::CR, ',');
    lastReply_ = frame;

    const ReplyFields::Text reply = ReplyFields::of(frame);
    LinkReplyDecoder decoder(model(), transport_.lastFrame(), frame, resultChar, reply.fields, whole);
    const bool good = decoder.decode(reply.code);
    hear(decoder.news());
    if (good) {
        // A refusal that asking again cured tells nothing of what fails later.
        lastRefusal_ = {};
        return true;
    }
    if (const std::optional<ReplyRefusal> cut = ReplyMatch::cutShort(frame, transport_.lastFrame())) {
        noteRefusal(*cut);
        return false;
    }
    ReplyRefusal refusal = decoder.refusal().value_or(ReplyRefusal{});
    if (refusal.kind == ReplyRefusal::Kind::None)
        refusal.kind = resultChar == LinkFrame::NAK ? ReplyRefusal::Kind::Nak : ReplyRefusal::Kind::Fields;
    refusal.code = reply.code;
    noteRefusal(refusal);
    return false;
}

void uclHlif::noteRefusal(const ReplyRefusal& refusal)
{
    // Said once per exchange: the resends of the same command add nothing.
    if (refusal == lastRefusal_)
        return;
    lastRefusal_ = refusal;
    SerialLog::writeLine(
        QStringLiteral("<<< %1 >>> %2").arg(refusal.logText(), LinkFrame::showControlChars(lastReply_)));
}

void uclHlif::hear(const LinkReplyDecoder::LinkNews& news)
{
    if (news.ack)
        ackFlag_ = *news.ack;
    if (news.zeroResult)
        zeroResult_ = *news.zeroResult;
    if (news.spanResult)
        spanResult_ = *news.spanResult;
    if (news.readingsAnswered) {
        const clsInstrument& m = model();
        emit Densty(m.LimitValue(0), m.LimitValue(1), m.LimitValue(2), m.LimitValue(3), m.LimitValue(4));
        // An answer after the readings had stopped comes from whatever
        // instrument is at the line now: it is probed, and connects as a new
        // one.
        if (presence_.readingAnswered() && linkState_ == StateNone)
            probeAnew();
    }
    if (news.probeAnswered && linkState_ != StateConnected) {
        linkState_ = StateConnected;
        probeUntilAnswered_ = false;
        ++connectionNumber_;
        presence_.back();
        emit OnConnect();
        SerialLog::writeLine(modMain::LoadResText(TextConnectFinished));
    }
    if (news.memoryList)
        listing_.collect(news.memoryList->first, news.memoryList->second);
}
