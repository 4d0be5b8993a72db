/*
 * Takes a frame apart in two ways: of() cleans it first and suits codes and plain fields, while
 * wholeFields() checks the form and cuts by position, leaving the bytes untouched.
 */
#include "link/ReplyFields.h"

#include "link/LinkFrame.h"

namespace ReplyFields {

Text of(const QByteArray& frame)
{
    QByteArray commas = frame;
    // Must come before the stripping, which would otherwise drop the CRs and run two fields
    // together.
    commas.replace(LinkFrame::CR, ',');
    const QByteArray kept = LinkFrame::stripControlChars(commas);
    // Six characters go: four in front, two behind. 0001XS,R,0005 and two digits is 15 long, so 9
    // stay: XS,R,0005.
    const QByteArray core = kept.size() > 6 ? kept.mid(4, kept.size() - 6) : QByteArray();
    return {core.left(4), core.mid(5)};
}

std::optional<QByteArray> wholeFields(const QByteArray& frame)
{
    using namespace LinkFrame;
    // The head ("XS,R,") and its comma are the body's first five bytes.
    constexpr int Head = 5;
    const qsizetype size = frame.size();
    if (size < Overhead + Head || frame.at(0) != STX || frame.mid(1, 4) != Address || frame.at(size - 4) != ETX)
        return std::nullopt;
    return frame.mid(1 + 4 + Head, size - Overhead - Head);
}

QList<QByteArray> split(const QByteArray& fields)
{
    QList<QByteArray> tokens;
    // Later fields move up past an empty one: 0005,,AB gives AB as token 1, not 2.
    for (const QByteArray& part : fields.split(',')) {
        if (!part.isEmpty())
            tokens.append(part);
    }
    return tokens;
}

bool readableCode(const QByteArray& code)
{
    auto letterOrDigit = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); };
    return code.size() == 4 && letterOrDigit(code.at(0)) && letterOrDigit(code.at(1)) && code.at(2) == ','
        && (code.at(3) == 'R' || code.at(3) == 'W' || code.at(3) == 'C');
}

} // namespace ReplyFields
