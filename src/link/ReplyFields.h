#pragma once
// How every reply (and the request it answers) is read into its code and its
// fields: the reply parser, the check of which reply answers which request
// and the proof's markers all read a frame so, and only so.
#include <QByteArray>
#include <QList>

#include <optional>

namespace ReplyFields {

// A frame as every reply is read: CRs separate fields as commas do, control
// characters (a write's ACK or NAK) are dropped, and so are the fixed "0001"
// and the two checksum digits, which are not compared with the contents.
struct Text {
    QByteArray code;   // "XS,R"
    QByteArray fields; // what follows the code and its comma
};
Text of(const QByteArray& frame);

// The fields of a frame as the instrument sent them, for the texts it holds
// (IDs, list entries: any bytes): every byte between the head and ETX, as it
// came (a CR separates fields as a comma does). None when the frame does not
// have its form (STX, "0001", body, ETX, two digits, terminator): a byte that
// ends a frame came inside a text and cut its answer short.
std::optional<QByteArray> wholeFields(const QByteArray& frame);

// Reply fields: separated by commas (the CRs already are commas); empty
// fields make no token.
QList<QByteArray> split(const QByteArray& fields);

// Two letters or digits, a comma and the access letter; anything else is no
// code a request or an answer can be matched by.
bool readableCode(const QByteArray& code);

} // namespace ReplyFields
