#pragma once
// Frames on the instrument line: STX, "0001", body, ETX, two hexadecimal
// checksum digits, EOT or ETB. Everything is bytes, one character per byte.
#include <QByteArray>
#include <QString>

namespace LinkFrame {

constexpr char STX = 0x02;
constexpr char ETX = 0x03;
constexpr char EOT = 0x04;
constexpr char ENQ = 0x05;
constexpr char ACK = 0x06;
constexpr char LF = 0x0A;
constexpr char CR = 0x0D;
constexpr char NAK = 0x15;
constexpr char ETB = 0x17;
constexpr char SUB = 0x1A;
constexpr char ESC = 0x1B;

// The fixed text after STX.
inline constexpr char Address[] = "0001";
// STX, address, ETX, two checksum digits and the terminator around a body.
constexpr int Overhead = 9;

// The checksum byte: the two's complement of the byte sum of STX through ETX.
quint8 checksum(const QByteArray& stxThroughEtx);
// True when the frame has the frame's form (STX ... ETX, two digits and the
// terminator) and its two digits are not the checksum of what they follow.
bool hasBadChecksum(const QByteArray& frame);
// The whole frame of a body with its terminator.
QByteArray build(const QByteArray& body, char terminator);
// The four upper-case hexadecimal digits naming a memory block in a request
// (the low 16 bits of the number).
QByteArray blockNumber(int block);
// The block acknowledgement (ACK or NAK) answering a multi-frame reply: the
// first headLength characters of the body of the frame sent last, then the
// mark, closed by ETB.
QByteArray blockAnswer(const QByteArray& lastFrame, char mark, int headLength = 5);

// The frame as the serial log shows it: control characters named in brackets
// ("[STX]"), other codes below 32 as "[hh]", CR and LF kept.
QString showControlChars(const QByteArray& bytes);
// Only the characters of codes 32 to 127, in their order.
QByteArray stripControlChars(const QByteArray& bytes);
// Smallest of the positions that is not 0; 0 when all are 0.
int firstTerminator(int a, int b, int c);

// True for "*****" (a value the instrument does not have) and for a decimal
// field: blanks around, optional sign, digits with an optional point.
bool isValueField(const QByteArray& field);
bool isDecimalField(const QByteArray& field);
// Hexadecimal digits only (either case), at least one.
bool isHexField(const QByteArray& field);

} // namespace LinkFrame
