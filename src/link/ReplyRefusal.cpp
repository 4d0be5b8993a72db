/*
 * Puts a refusal into one English line for the log: logText() picks the reason by kind, and
 * textName() fills in which text is meant where the reason lies in one.
 */
#include "link/ReplyRefusal.h"

namespace {

QString textName(ReplyRefusal::Text text, int entry)
{
    switch (text) {
    case ReplyRefusal::Text::UserId:
        return QStringLiteral("the user ID");
    case ReplyRefusal::Text::StationId:
        return QStringLiteral("the station ID");
    case ReplyRefusal::Text::SerialNo:
        return QStringLiteral("the serial number");
    case ReplyRefusal::Text::ManufactureNo:
        return QStringLiteral("the manufacture number");
    case ReplyRefusal::Text::StationListEntry:
        // Entries are held from 0 but told from 1: entry 4 reads as station list entry 5.
        return QStringLiteral("station list entry %1").arg(entry + 1);
    case ReplyRefusal::Text::UserListEntry:
        return QStringLiteral("user list entry %1").arg(entry + 1);
    case ReplyRefusal::Text::None:
        break;
    }
    return QStringLiteral("a text");
}

} // namespace

QString ReplyRefusal::logText() const
{
    QString why;
    switch (kind) {
    case Kind::Nak:
        why = QStringLiteral("the instrument answered NAK");
        break;
    case Kind::SeparatorInText:
        // Any separator other than CR is told as a comma, which is also the field's default.
        why = QStringLiteral("%1 holds a %2, which separates the fields of an answer")
                  .arg(textName(text, entry), separator == '\r' ? QStringLiteral("CR") : QStringLiteral("comma"));
        break;
    case Kind::FrameEndInText:
        why = QStringLiteral("its answer is cut short by a byte inside %1 that ends a frame (EOT or ETB)")
                  .arg(textName(text, entry));
        break;
    case Kind::None:
    case Kind::Fields:
        why = QStringLiteral("its fields are not as expected");
        break;
    }
    // Both values go in with one arg() call, so a %2 among the code's bytes is not taken for a
    // place to fill.
    return QStringLiteral("reply to %1 refused: %2").arg(QString::fromLatin1(code), why);
}
