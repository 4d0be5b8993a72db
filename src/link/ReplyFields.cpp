#include "link/ReplyFields.h"

#include "link/LinkFrame.h"

namespace ReplyFields {

Text of(const QByteArray& frame)
{
    QByteArray commas = frame;
    commas.replace(LinkFrame::CR, ',');
    const QByteArray kept = LinkFrame::stripControlChars(commas);
    const QByteArray core = kept.size() > 6 ? kept.mid(4, kept.size() - 6) : QByteArray();
    return {core.left(4), core.mid(5)};
}

QList<QByteArray> split(const QByteArray& fields)
{
    QList<QByteArray> tokens;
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
