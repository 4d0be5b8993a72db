/*
 * Builds, checks and prints the byte frames of the line, and tests the text fields they carry.
 * build() lays out the head and body, runs checksum() over what stands so far and appends the
 * digits, while hasBadChecksum() computes the same sum over a received frame and compares. The
 * functions keep no state, so their calls may come in any order.
 */
#include "link/LinkFrame.h"

namespace LinkFrame {

namespace {

constexpr char HexDigits[] = "0123456789ABCDEF";

} // namespace

quint8 checksum(const QByteArray& stxThroughEtx)
{
    unsigned sum = 0;
    for (const char c : stxThroughEtx)
        sum += static_cast<quint8>(c);
    // The inner mask leaves the low byte of the sum, the outer one brings 0x100 back to 0 when
    // that byte is 0. A sum of 0x1A5 gives 0x100 - 0xA5 = 0x5B.
    return static_cast<quint8>((0x100 - (sum & 0xFF)) & 0xFF);
}

bool hasBadChecksum(const QByteArray& frame)
{
    // A frame that is too short or of another form is not reported as bad, so false does not mean
    // that a checksum matched. The size test stands first to keep both at() calls in range.
    if (frame.size() < Overhead || frame.at(0) != STX || frame.at(frame.size() - 4) != ETX)
        return false;
    bool ok = false;
    const uint received = frame.mid(frame.size() - 3, 2).toUInt(&ok, 16);
    // Digits that do not read as hexadecimal count as a wrong checksum.
    return !ok || received != checksum(frame.left(frame.size() - 3));
}

QByteArray build(const QByteArray& body, char terminator)
{
    QByteArray frame;
    frame.reserve(body.size() + Overhead);
    frame += STX;
    frame += Address;
    frame += body;
    frame += ETX;
    // Two upper-case digits, written in place: every frame sent passes here.
    const quint8 sum = checksum(frame);
    frame += HexDigits[sum >> 4];
    frame += HexDigits[sum & 0xF];
    frame += terminator;
    return frame;
}

QByteArray blockNumber(int block)
{
    // The cast to unsigned makes the shifts well defined for a negative number: -1 becomes FFFF,
    // and 26 becomes 001A.
    const auto value = unsigned(block) & 0xFFFFu;
    const char text[4] = {HexDigits[(value >> 12) & 0xF], HexDigits[(value >> 8) & 0xF], HexDigits[(value >> 4) & 0xF],
                          HexDigits[value & 0xF]};
    return QByteArray(text, 4);
}

QByteArray blockAnswer(const QByteArray& lastFrame, char mark, int headLength)
{
    // The body starts after STX and the four address characters.
    const QByteArray head = lastFrame.mid(5, headLength);
    return build(head + mark, ETB);
}

QString showControlChars(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size() + 16);
    for (const char c : bytes) {
        const auto code = static_cast<quint8>(c);
        if (code >= 32) {
            text += QChar(code); // Latin-1, one character per byte
            continue;
        }
        switch (code) {
        case STX:
            text += QLatin1String("[STX]");
            break;
        case ETX:
            text += QLatin1String("[ETX]");
            break;
        case EOT:
            text += QLatin1String("[EOT]");
            break;
        case ENQ:
            text += QLatin1String("[ENQ]");
            break;
        case ACK:
            text += QLatin1String("[ACK]");
            break;
        case NAK:
            text += QLatin1String("[NAK]");
            break;
        case ETB:
            text += QLatin1String("[ETB]");
            break;
        case SUB:
            text += QLatin1String("[SUB]");
            break;
        case ESC:
            text += QLatin1String("[ESC]");
            break;
        case LF:
        case CR:
            text += QChar(code);
            break;
        default:
            // Code 1 shows as [01] and code 31 as [1F]; the upper-casing is for the hexadecimal
            // letters.
            text += QStringLiteral("[%1]").arg(code, 2, 16, QLatin1Char('0')).toUpper();
            break;
        }
    }
    return text;
}

QByteArray stripControlChars(const QByteArray& bytes)
{
    QByteArray kept;
    kept.reserve(bytes.size());
    for (const char c : bytes) {
        const auto code = static_cast<quint8>(c);
        if (code >= 32 && code <= 127)
            kept += c;
    }
    return kept;
}

int firstTerminator(int a, int b, int c)
{
    // 0 stands for a terminator not found, so it never wins over a real position: 0, 12 and 7 give
    // 7.
    int best = 0;
    for (const int p : {a, b, c}) {
        if (p != 0 && (best == 0 || p < best))
            best = p;
    }
    return best;
}

bool isDecimalField(const QByteArray& field)
{
    const QByteArray t = field.trimmed();
    int i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        ++i;
    // At least one digit is required, so "-.5" and "5." pass while "+." and an empty field do not.
    bool digits = false;
    bool point = false;
    for (; i < t.size(); ++i) {
        const char c = t[i];
        if (c >= '0' && c <= '9')
            digits = true;
        else if (c == '.' && !point)
            point = true;
        else
            return false;
    }
    return digits;
}

bool isValueField(const QByteArray& field)
{
    return field == "*****" || isDecimalField(field);
}

bool isHexField(const QByteArray& field)
{
    if (field.isEmpty())
        return false;
    for (const char c : field) {
        const bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
        if (!hex)
            return false;
    }
    return true;
}

} // namespace LinkFrame
