#pragma once
// Which reply answers which request: read as the reply parser reads both
// (ReplyFields), with what a reply of each code names again of its request
// as the reply table says (LinkReplyDecoder::namesOf).
#include "link/ReplyRefusal.h"

#include <QByteArray>

#include <optional>

namespace ReplyMatch {

// True when the frame answers the request (same command code, and the same
// list entry where the request names one); a frame without a readable code
// is left to the parser to refuse, and so is an answer to a text read that a
// byte inside the text cut short.
bool answers(const QByteArray& frame, const QByteArray& request);

// The refusal of an answer to a text read that a byte inside the text cut
// short; none for any other frame.
std::optional<ReplyRefusal> cutShort(const QByteArray& frame, const QByteArray& request);

} // namespace ReplyMatch
