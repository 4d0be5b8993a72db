#include "link/ReplyMatch.h"

#include "link/LinkFrame.h"
#include "link/LinkReplyDecoder.h"
#include "link/ReplyFields.h"

#include <QList>

namespace {

using Names = LinkReplyDecoder::Names;

// A frame that began as the answer to `request`, a read of a text, and was
// cut short before its end: a byte inside the text ended it.
bool cutTextAnswer(const QByteArray& frame, const QByteArray& request)
{
    // STX and "0001" lead a frame, then the code ("XS,R").
    constexpr int CodeAt = 5;
    constexpr int CodeLength = 4;
    if (ReplyFields::wholeFields(frame) || LinkReplyDecoder::textRead(request).text == ReplyRefusal::Text::None)
        return false;
    return frame.size() > CodeAt + CodeLength && frame.at(0) == LinkFrame::STX && frame.mid(1, 4) == LinkFrame::Address
        && frame.mid(CodeAt, CodeLength) == request.mid(CodeAt, CodeLength);
}

// The entry a request or a reply names, as the reply table says its code
// names one; empty when it names none. A read request names it alone.
QByteArray namedEntry(Names names, const QList<QByteArray>& tokens, bool readRequest)
{
    if (names == Names::Nothing || tokens.isEmpty())
        return {};
    const QByteArray& first = tokens.constFirst();
    if (names == Names::EntryOrOwnId && first == "****")
        return first;
    if (first.size() != 4 || !LinkFrame::isHexField(first))
        return {};
    if (names == Names::Entry && tokens.size() < 2 && !readRequest)
        return {};
    return first.toUpper();
}

} // namespace

namespace ReplyMatch {

bool answers(const QByteArray& frame, const QByteArray& request)
{
    using ReplyFields::readableCode;
    using ReplyFields::split;
    // Cut short by a byte inside the text it answers with: the parser
    // refuses it and says so, as it comes so each time.
    if (cutTextAnswer(frame, request))
        return true;
    const ReplyFields::Text got = ReplyFields::of(frame);
    const ReplyFields::Text sent = ReplyFields::of(request);
    // A frame without a readable code is the parser's to refuse.
    if (!readableCode(got.code) || !readableCode(sent.code))
        return true;
    if (got.code != sent.code)
        return false;
    const QList<QByteArray> gotTokens = split(got.fields);
    // So is a reply that carries nothing but its result (a write's NAK).
    if (gotTokens.isEmpty())
        return true;
    // A late answer to the entry before has the same code: only the entry it
    // names tells it apart.
    const Names names = LinkReplyDecoder::namesOf(sent.code);
    const bool readRequest = sent.code.endsWith('R');
    return namedEntry(names, split(sent.fields), readRequest) == namedEntry(names, gotTokens, false);
}

std::optional<ReplyRefusal> cutShort(const QByteArray& frame, const QByteArray& request)
{
    if (!cutTextAnswer(frame, request))
        return std::nullopt;
    const LinkReplyDecoder::TextRead read = LinkReplyDecoder::textRead(request);
    ReplyRefusal why;
    why.kind = ReplyRefusal::Kind::FrameEndInText;
    why.code = ReplyFields::of(request).code;
    why.text = read.text;
    why.entry = read.entry;
    return why;
}

} // namespace ReplyMatch
