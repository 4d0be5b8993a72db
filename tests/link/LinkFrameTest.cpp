// Frame bytes, checksums and the small text helpers of the link.
#include "link/LinkFrame.h"
#include "platform/SerialSettings.h"

#include <gtest/gtest.h>

namespace {

QByteArray hex(const char* digits)
{
    return QByteArray::fromHex(digits);
}

// The expected frame is spelled in hex, one literal per part: STX with the "0001" head, the body,
// ETX, two checksum digits, then the terminator.
struct FrameCase {
    const char* body;
    char terminator;
    const char* expectedHex;
};

TEST(LinkFrame, BuildsFramesWithChecksum)
{
    const FrameCase cases[] = {
        // the connection probe
        {"RC,R,", LinkFrame::EOT,
         "0230303031"
         "52432C522C"
         "03"
         "4642"
         "04"},
        // the acknowledgement of a memory-list block
        {"EF,R,\x06", LinkFrame::ETB,
         "0230303031"
         "45462C522C06"
         "03"
         "4646"
         "17"},
        // a sum that is a multiple of 256 gives two zero digits: 0xC6 for the
        // head and ETX, ":" (0x3A) more makes 0x100
        {":", LinkFrame::EOT,
         "0230303031"
         "3A"
         "03"
         "3030"
         "04"},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.body);
        const QByteArray frame = LinkFrame::build(QByteArray(c.body), c.terminator);
        // Both sides are compared as hex text, so a mismatch prints as readable digits rather than
        // raw control bytes.
        EXPECT_EQ(frame.toHex(), hex(c.expectedHex).toHex());
        // The byte sum of STX through ETX plus the checksum byte is 0 mod 256.
        const QByteArray upToEtx = frame.left(frame.size() - 3);
        // The last three bytes are the two checksum digits and the terminator. The digits are
        // ASCII hex, so they are parsed back to a number; the terminator stays outside the sum.
        const int check = frame.mid(frame.size() - 3, 2).toInt(nullptr, 16);
        int sum = check;
        for (char ch : upToEtx)
            sum += quint8(ch);
        // For "RC,R," the bytes from STX through ETX add up to 0x205, and the checksum 0xFB brings
        // that to 0x300.
        EXPECT_EQ(sum % 256, 0);
    }
}

TEST(LinkFrame, BlockAnswerRepeatsTheHeadOfTheLastCommand)
{
    // The command holds just the five characters the answer repeats, so the answer is that head
    // plus the ACK or NAK byte. It closes with ETB instead of the command's EOT and carries a
    // checksum of its own.
    const QByteArray sent = LinkFrame::build("EF,R,", LinkFrame::EOT);
    EXPECT_EQ(LinkFrame::blockAnswer(sent, LinkFrame::ACK), LinkFrame::build("EF,R,\x06", LinkFrame::ETB));
    EXPECT_EQ(LinkFrame::blockAnswer(sent, LinkFrame::NAK), LinkFrame::build("EF,R,\x15", LinkFrame::ETB));
    // With a head length of 7 the answer keeps "IH,R,01" and drops the ",2" behind it.
    const QByteArray seven = LinkFrame::build("IH,R,01,2", LinkFrame::EOT);
    EXPECT_EQ(LinkFrame::blockAnswer(seven, LinkFrame::ACK, 7), LinkFrame::build("IH,R,01\x06", LinkFrame::ETB));
}

// Four upper-case digits, the low 16 bits: what the instrument reads.
TEST(LinkFrame, BlockNumbersAreFourUpperCaseDigits)
{
    const struct {
        int block;
        const char* text;
    } cases[] = {{0, "0000"}, {0x1A3, "01A3"}, {0x3FF, "03FF"}, {0xBEEF, "BEEF"}, {0x1ABCD, "ABCD"}, {-1, "FFFF"}};
    for (const auto& c : cases)
        EXPECT_EQ(LinkFrame::blockNumber(c.block), QByteArray(c.text)) << c.block;
}

TEST(LinkFrame, ShowsControlCharactersForTheLog)
{
    // Control bytes without a name here appear as two upper-case hex digits, while CR and LF pass
    // unchanged and 0xE9 becomes the Latin-1 character. The explicit lengths matter for the input
    // starting with a zero byte, which would otherwise end the string at once.
    const struct {
        QByteArray in;
        QString out;
    } cases[] = {
        {LinkFrame::build("RC,R,", LinkFrame::EOT), QStringLiteral("[STX]0001RC,R,[ETX]FB[EOT]")},
        {QByteArray("\x05\x06\x15\x17\x1a\x1b", 6), QStringLiteral("[ENQ][ACK][NAK][ETB][SUB][ESC]")},
        {QByteArray("\x00\x01\x1f", 3), QStringLiteral("[00][01][1F]")},
        {QByteArray("a\rb\nc"), QStringLiteral("a\rb\nc")},
        {QByteArray("\xe9"), QString(QChar(0xE9))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LinkFrame::showControlChars(c.in), c.out);
}

TEST(LinkFrame, StripsToPrintableAscii)
{
    // The literals are split because a hex escape takes every hex digit that follows it: "\x02"
    // joined to "0001" would be one escape. The checksum digits "FF" survive as plain text, 0x7F
    // is kept and 0x80 is dropped.
    EXPECT_EQ(LinkFrame::stripControlChars(QByteArray("\x02"
                                                      "0001XC,W,\x06\x03"
                                                      "FF\x04\x7f\x80")),
              QByteArray("0001XC,W,FF\x7f"));
}

TEST(LinkFrame, FirstTerminatorIsTheSmallestNonZero)
{
    EXPECT_EQ(LinkFrame::firstTerminator(0, 0, 0), 0);
    // Zero stands for no position, so 7, 3, 0 gives 3 where a plain minimum would give 0.
    EXPECT_EQ(LinkFrame::firstTerminator(7, 3, 0), 3);
    EXPECT_EQ(LinkFrame::firstTerminator(0, 9, 0), 9);
}

TEST(LinkFrame, ClassifiesFields)
{
    // Five asterisks count as a value without being a number, four do not. A leading space is
    // accepted before a decimal but not before hex digits.
    const struct {
        const char* field;
        bool value;
        bool decimal;
        bool hex;
    } cases[] = {
        {"*****", true, false, false}, {" 25.0", true, true, false},   {"-3", true, true, false},
        {"+.5", true, true, false},    {"1.2.3", false, false, false}, {"", false, false, false},
        {"abc", false, false, true},   {"FFFF", false, false, true},   {"00B4", false, false, true},
        {"0x10", false, false, false}, {" 1A", false, false, false},   {"****", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(LinkFrame::isValueField(c.field), c.value);
        EXPECT_EQ(LinkFrame::isDecimalField(c.field), c.decimal);
        EXPECT_EQ(LinkFrame::isHexField(c.field), c.hex);
    }
}

TEST(SerialSettings, ParsesTheSettingsText)
{
    const auto fast = SerialSettings::parse(QStringLiteral("921600,n,8,1"));
    // The result is dereferenced below, so a failed parse has to stop the test here.
    ASSERT_TRUE(fast);
    EXPECT_EQ(fast->baudRate, 921600);
    EXPECT_EQ(fast->parity, QSerialPort::NoParity);
    EXPECT_EQ(fast->dataBits, QSerialPort::Data8);
    EXPECT_EQ(fast->stopBits, QSerialPort::OneStop);

    // The parity letter is read in either case and written back in lower case.
    const auto odd = SerialSettings::parse(QStringLiteral("9600,E,7,2"));
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->parity, QSerialPort::EvenParity);
    EXPECT_EQ(odd->dataBits, QSerialPort::Data7);
    EXPECT_EQ(odd->stopBits, QSerialPort::TwoStop);
    EXPECT_EQ(odd->toText(), QStringLiteral("9600,e,7,2"));

    // Each text breaks one rule: missing fields, a baud rate that is no number or is negative, an
    // unknown parity, data or stop bits out of range, or a fifth field.
    for (const char* bad :
         {"", "9600", "9600,n,8", "x,n,8,1", "9600,q,8,1", "9600,n,9,1", "9600,n,8,3", "-1,n,8,1", "9600,n,8,1,1"})
        EXPECT_FALSE(SerialSettings::parse(QString::fromLatin1(bad))) << bad;
}

} // namespace
