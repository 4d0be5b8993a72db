#pragma once
// Small stateless helpers shared by the records, the link and the windows:
// identity placeholders, key filters of the entry boxes, tree-key parsing,
// event time texts, general dates and the hexadecimal ratio of the instrument.
#include "common/AddLib.h"
#include "common/LocaleInfo.h"

#include <QString>
#include <QVariant>

#include <optional>

class QDateTime;
class QLocale;

namespace modMain {

// Which identity field a text is; decides the placeholder of an empty one.
enum IdentityKind : int {
    UserIdKind = 0,      // 16 "-"
    StationIdKind = 1,   // 16 "-"
    SerialNoKind = 2,    // 20 "-"
    DummySerialKind = 3, // manufacture number, 20 "-"
};
// Widths of the identity fields.
constexpr int UserIdWidth = 16;
constexpr int StationIdWidth = 16;
constexpr int SerialNoWidth = 20;

// An identity text as the instrument holds it, whether in its memory or in
// an answer: one character per byte of the Windows-1252 code page, the one
// the instrument's texts are written in (0x85 is "…", 0xE9 "é"), a zero byte
// as a blank, nothing trimmed. The logs' IDs and the instrument's own are
// read alike, and no two bytes give one character, so the same bytes give
// the same text wherever they were read and other bytes another text.
QString InstrumentText(const QByteArray& bytes);

// The text without surrounding blanks, or the placeholder of the identity
// kind when nothing is left: 16 "-" (kinds 0, 1), 20 "-" (kinds 2, 3), "*"
// (any other number).
QString BlankToDashes(const QString& text, int identityKind);

// Key filters: backspace (8), letters, digits, blank and "*" "-" for
// identities; backspace, letters, digits, blank and "-" "_" "/" for list names.
bool IsIdKey(int keyCode);
bool IsNameKey(int keyCode);
// Every character accepted by IsNameKey (backspace aside); "" is true.
bool IsNameText(const QString& text);
// Every character "0"-"9"; "" is true.
bool IsDigits(const QString& text);

// Tree keys are "<value> <letter>" ("0 #" is the root).
// The value before the first blank (the whole text when there is none); 0 for
// an empty text and for a first word that is not a whole number.
qint64 FirstWordValue(const QString& key);
// Without its last two characters; "" when shorter than 3 characters.
QString DropLastTwo(const QString& key);
// The text after the last blank, trimmed; the text itself without a blank.
QString LastWord(const QString& key);

// "-----" for the value -118, "*****" for the empty date, otherwise the date
// as "MM/dd HH:mm:ss".
QString FormatEventTime(float value, double oleDate);
QVariant FormatEventTimeVar(float value, double oleDate);

// The regional "General Date" of a moment: the short date of the user's
// locale and the 24-hour time with seconds, the time left out when it is
// exactly midnight. One form for screen, paper and log lines, so a date reads
// the same wherever the operator meets it. Empty text for a date value that
// is not a date. The locale may be taken once by the caller (long lists).
QString GeneralDateText(double oleDate);
QString GeneralDateText(const QDateTime& moment);
QString GeneralDateText(const QDateTime& moment, const QLocale& locale);
// The General Date of the computer's clock now, to the second.
QString GeneralDateNow();
// The regional "Medium Date" of a moment in the default locale (the user's):
// day, abbreviated month name and two-digit year ("05-Mar-14"); in Japanese
// the regional short date, as every other date reads ("2014/03/05"). Empty
// text for a value that is not a date.
QString MediumDateText(double oleDate);
// The medium date, a blank and the 24-hour time with seconds: the dates of
// the graph titles on screen and on paper.
QString MediumDateTimeText(double oleDate);

// Blanks only (the identity fields and keys are padded with blanks, never
// with other white space).
QString TrimBlanks(const QString& text);

} // namespace modMain

namespace modHexSingle {

// The single-precision number whose four bytes are the four hexadecimal
// digit pairs, most significant first ("41200000" is 10.0). nullopt when the
// text is shorter than 7 characters or a pair is not hexadecimal.
std::optional<float> HexToSingle(const QString& text);

} // namespace modHexSingle
