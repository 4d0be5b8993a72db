#pragma once
// How every reply (and the request it answers) is read into its code and its
// fields: the reply parser, the check of which reply answers which request
// and the proof's markers all read a frame so, and only so.
#include <QByteArray>
#include <QList>

namespace ReplyFields {

// A frame as every reply is read: CRs separate fields as commas do, control
// characters (a write's ACK or NAK) are dropped, and so are the fixed "0001"
// and the two checksum digits, which are not compared with the contents.
struct Text {
    QByteArray code;   // "XS,R"
    QByteArray fields; // what follows the code and its comma
};
Text of(const QByteArray& frame);

// Reply fields: separated by commas (the CRs already are commas); empty
// fields make no token.
QList<QByteArray> split(const QByteArray& fields);

// Two letters or digits, a comma and the access letter; anything else is no
// code a request or an answer can be matched by.
bool readableCode(const QByteArray& code);

} // namespace ReplyFields
