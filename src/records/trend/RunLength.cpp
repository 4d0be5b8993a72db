/*
 * Expands coded sample text in one pass. Digits gather in a group until a word of four is
 * complete, which is then written as often as the pending count says. For example "B01!" sets the
 * count to 2, gathers "01" and "00", and gives "01000100".
 */
#include "records/trend/RunLength.h"

namespace modRunLength {

QString DecodeSpecialChar(QChar c)
{
    switch (c.unicode()) {
    case '!':
        return QStringLiteral("00");
    case '"':
        return QStringLiteral("FF");
    case '#':
        return QStringLiteral("D1");
    case '$':
        return QStringLiteral("01");
    case '%':
        return QStringLiteral("02");
    case '&':
        return QStringLiteral("03");
    case '\'':
        return QStringLiteral("FE");
    default:
        return {};
    }
}

QString DecodeRunLength(const QString& text)
{
    static const char digits[] = "0123456789ABCDEF";
    QString result;
    QString group;
    int count = 1;
    const auto flush = [&]() {
        // Called after every character, also after a count; an unfinished word stays pending and
        // its count with it.
        if (group.size() < 4)
            return;
        for (int i = 0; i < count; ++i)
            result += group;
        count = 1;
        group.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const ushort c = text.at(i).unicode();
        if (c < 32 || c >= 128)
            continue;
        if (c < 48) {
            group += DecodeSpecialChar(text.at(i));
        } else if (c < 64) {
            // A digit without its partner ends the decoding, and a word still incomplete is
            // dropped.
            if (i + 1 >= text.size())
                break;
            const ushort next = text.at(++i).unicode();
            // The characters after "9" stand for A to F, so ":" gives A and "?" gives F; the mask
            // keeps the index inside the table.
            group += QLatin1Char(digits[(c - 48) & 0x0F]);
            group += QLatin1Char(digits[(next - 48) & 0x0F]);
        } else {
            const bool pair = i + 1 < text.size() && text.at(i + 1).unicode() >= 64 && text.at(i + 1).unicode() < 128;
            // "AB" gives 1 * 64 + 2 = 66 repeats.
            if (pair)
                count = (c - 64) * 64 + (text.at(++i).unicode() - 64);
            else
                count = c - 64;
        }
        flush();
    }
    return result;
}

} // namespace modRunLength
