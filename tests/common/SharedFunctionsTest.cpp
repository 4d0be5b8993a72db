/*
 * Checks the text, key, date, hex and locale helpers of modMain and modHexSingle by feeding them
 * fixed inputs and comparing exact results. Many tests walk a local table of cases and print the
 * failing input, so a new case is usually one more row. Expected dates are built from the system
 * locale where the helper follows it, so those checks hold on machines with different regional
 * settings. Two tests write process-wide state: one switches the default QLocale and puts it back,
 * the other overwrites modMain::OsPlatformId.
 */
#include "common/SharedFunctions.h"
#include "platform/OleDate.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QSet>

#include <cmath>

namespace {

// A text that is empty or all blanks turns into a placeholder chosen by kind: 16 dashes, 20
// dashes, or "*" for a kind without a rule, such as 4 or -1. Any other text only loses its outer
// blanks, whatever the kind, so " A B " gives "A B".
TEST(BlankToDashes, PlaceholderByKind)
{
    struct Case {
        QString text;
        int kind;
        QString expected;
    };
    const Case cases[] = {
        {"    ", modMain::UserIdKind, QString(16, '-')},
        {"", modMain::StationIdKind, QString(16, '-')},
        {"", modMain::SerialNoKind, QString(20, '-')},
        {"", modMain::DummySerialKind, QString(20, '-')},
        {"", 4, "*"},
        {"", -1, "*"},
        {"  AB  ", 0, "AB"},
        {"  AB  ", 4, "AB"},
        {" A B ", 2, "A B"},
        {"\tAB", 0, "\tAB"}, // only blanks are padding
    };
    for (const Case& c : cases)
        EXPECT_EQ(modMain::BlankToDashes(c.text, c.kind), c.expected) << c.text.toStdString() << c.kind;
}

// An instrument's text is read in the code page its texts are written in,
// Windows-1252: 0x80 to 0x9F are signs there ("…"), never control characters.
// Every byte but zero (a blank) gives a character of its own, so texts
// compare as their bytes do.
TEST(InstrumentText, ReadsWindows1252ByteForByte)
{
    const struct {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {QByteArray("PLANT\x85"), QStringLiteral("PLANT\u2026")},
        {QByteArray("\x80"), QStringLiteral("\u20AC")},
        {QByteArray("\x8A\x9A\x9F"), QStringLiteral("\u0160\u0161\u0178")},
        {QByteArray("\x93OK\x94"), QStringLiteral("\u201COK\u201D")},
        // Undefined in the page: kept as Windows reads them.
        {QByteArray("\x81\x8D\x8F\x90\x9D"), QStringLiteral("\u0081\u008D\u008F\u0090\u009D")},
        // Above 0x9F the page is Latin-1.
        {QByteArray("M\xDCHLE \xA0\xFF"), QStringLiteral("M\u00DCHLE \u00A0\u00FF")},
        // A zero byte is a blank; nothing is trimmed.
        {QByteArray("A\0B ", 4), QStringLiteral("A B ")},
        {QByteArray(), QString()},
    };
    // The bytes are printed as hex on failure because many of them have no readable form of their
    // own.
    for (const auto& c : cases)
        EXPECT_EQ(modMain::InstrumentText(c.bytes), c.text) << c.bytes.toHex().toStdString();

    // Counts distinct characters over codes 1 to 255. Code 0 is left out because it reads as a
    // blank, the same character as 0x20, and would add nothing to the set.
    QSet<QString> seen;
    for (int code = 1; code < 256; ++code)
        seen.insert(modMain::InstrumentText(QByteArray(1, char(code))));
    EXPECT_EQ(seen.size(), 255) << "two bytes read as one character";
}

TEST(KeyFilters, AcceptedCharacters)
{
    // The two filters differ in three characters here: "*" passes only for ids, "_" and "/" only
    // for names. Backspace sits in the shared set because a key filter that refused it would block
    // correcting the input.
    const QString idOnly = "*";
    const QString nameOnly = "_/";
    const QString both = "aZ09 -\b";
    for (QChar ch : both) {
        EXPECT_TRUE(modMain::IsIdKey(ch.unicode())) << int(ch.unicode());
        EXPECT_TRUE(modMain::IsNameKey(ch.unicode())) << int(ch.unicode());
    }
    for (QChar ch : idOnly) {
        EXPECT_TRUE(modMain::IsIdKey(ch.unicode()));
        EXPECT_FALSE(modMain::IsNameKey(ch.unicode()));
    }
    for (QChar ch : nameOnly) {
        EXPECT_FALSE(modMain::IsIdKey(ch.unicode()));
        EXPECT_TRUE(modMain::IsNameKey(ch.unicode()));
    }
    // '@', '[', '`' and '{' are the direct neighbours of A-Z and a-z, so they catch a range check
    // that is off by one. The list type is spelled out because char and int values are mixed,
    // which the compiler can't deduce.
    for (int code : std::initializer_list<int>{0, 9, 13, '.', ',', '@', '[', '`', '{', 0xE9, 0x3042}) {
        EXPECT_FALSE(modMain::IsIdKey(code)) << code;
        EXPECT_FALSE(modMain::IsNameKey(code)) << code;
    }
}

TEST(KeyFilters, WholeTexts)
{
    // Empty text passes both whole-text checks, since no character breaks the rule; a caller that
    // needs a value has to test for emptiness itself.
    EXPECT_TRUE(modMain::IsNameText(""));
    EXPECT_TRUE(modMain::IsNameText("Station 01/A-b_c"));
    EXPECT_FALSE(modMain::IsNameText("a*b"));
    EXPECT_FALSE(modMain::IsNameText("a\bb")); // backspace is a key, never part of a name
    EXPECT_FALSE(modMain::IsNameText(QString::fromUtf8("café")));
    EXPECT_TRUE(modMain::IsDigits(""));
    EXPECT_TRUE(modMain::IsDigits("0123456789"));
    EXPECT_FALSE(modMain::IsDigits("12a"));
    EXPECT_FALSE(modMain::IsDigits("-1"));
    EXPECT_FALSE(modMain::IsDigits(QString::fromUtf8("１２"))); // full-width digits are not digits here
}

TEST(TreeKeys, Parsing)
{
    // A result of 0 is ambiguous: it stands for an empty text, a first word that is no number, or
    // a leading blank. The value 5000000000 does not fit 32 bits, so the result must stay a 64-bit
    // integer.
    EXPECT_EQ(modMain::FirstWordValue(""), 0);
    EXPECT_EQ(modMain::FirstWordValue("123 L"), 123);
    EXPECT_EQ(modMain::FirstWordValue(" 42  x y"), 0); // the first word before the first blank is empty
    EXPECT_EQ(modMain::FirstWordValue("5000000000 K"), 5000000000LL);
    EXPECT_EQ(modMain::FirstWordValue("77"), 77);
    EXPECT_EQ(modMain::FirstWordValue("abc K"), 0);

    // Two characters are cut without looking at them, which suits keys ending in a blank and one
    // letter: "123 L" leaves "123". Shorter input must give an empty text.
    EXPECT_EQ(modMain::DropLastTwo("ab"), "");
    EXPECT_EQ(modMain::DropLastTwo(""), "");
    EXPECT_EQ(modMain::DropLastTwo("123 L"), "123");
    EXPECT_EQ(modMain::DropLastTwo("1 L"), "1");

    // A text without blanks is its own last word. A non-empty text can still give an empty word,
    // as "a " does.
    EXPECT_EQ(modMain::LastWord("one two three"), "three");
    EXPECT_EQ(modMain::LastWord("L"), "L");
    EXPECT_EQ(modMain::LastWord("0 #"), "#");
    EXPECT_EQ(modMain::LastWord("a b  "), "b");
    EXPECT_EQ(modMain::LastWord("a "), "");
}

TEST(FormatEventTime, Texts)
{
    // The first argument is judged before the date: -118 gives dashes even when the date is empty,
    // and only then does an empty date give asterisks. Other values, such as -104, leave the date
    // to be formatted as month/day and time.
    const double date = *OleDate::make(2023, 4, 5, 16, 7, 8);
    EXPECT_EQ(modMain::FormatEventTime(-118.0f, date), "-----");
    EXPECT_EQ(modMain::FormatEventTime(-118.0f, OleDate::Empty), "-----");
    EXPECT_EQ(modMain::FormatEventTime(0.0f, OleDate::Empty), "*****");
    EXPECT_EQ(modMain::FormatEventTime(-104.0f, date), "04/05 16:07:08");
    EXPECT_EQ(modMain::FormatEventTimeVar(1.0f, date).toString(), "04/05 16:07:08");
}

// The regional general date drops a midnight time; the medium date names
// the month.
TEST(GeneralDateText, DateAloneAtMidnight)
{
    const double noon = *OleDate::make(2014, 3, 5, 12, 0, 5);
    const double midnight = *OleDate::make(2014, 3, 5, 0, 0, 0);
    // The expected day is built from the system's own short format, so no fixed regional pattern
    // is assumed.
    const QString day =
        QLocale::system().toString(QDate(2014, 3, 5), QLocale::system().dateFormat(QLocale::ShortFormat));
    EXPECT_EQ(modMain::GeneralDateText(noon), day + " 12:00:05");
    EXPECT_EQ(modMain::GeneralDateText(midnight), day);
    EXPECT_EQ(modMain::GeneralDateText(OleDate::Empty),
              QLocale::system().toString(QDate(1900, 1, 1), QLocale::system().dateFormat(QLocale::ShortFormat)));
    // A number far outside the range of dates gives an empty text instead of a wrong date.
    EXPECT_EQ(modMain::GeneralDateText(1e12), "");
    EXPECT_EQ(modMain::MediumDateText(noon), "05-" + QLocale::system().monthName(3, QLocale::ShortFormat) + "-14");
    EXPECT_EQ(modMain::MediumDateText(1e12), "");
}

// The medium date follows the user's language: an English pattern never
// carries Japanese month names.
TEST(MediumDateText, FormOfTheLocale)
{
    struct Case {
        QLocale locale;
        const char* date;
        const char* dateTime;
    };
    const Case cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "10-Jun-25", "10-Jun-25 07:08:09"},
        {QLocale(QLocale::Japanese, QLocale::Japan), "2025/06/10", "2025/06/10 07:08:09"},
    };
    // Holds the default locale in force before the loop. The default is shared by the whole
    // process, so without the restore at the end later tests would run under the last case's
    // locale.
    const QLocale saved;
    const double moment = *OleDate::make(2025, 6, 10, 7, 8, 9);
    for (const Case& c : cases) {
        QLocale::setDefault(c.locale);
        EXPECT_EQ(modMain::MediumDateText(moment), QString::fromUtf8(c.date)) << c.locale.name().toStdString();
        EXPECT_EQ(modMain::MediumDateTimeText(moment), QString::fromUtf8(c.dateTime)) << c.locale.name().toStdString();
        EXPECT_EQ(modMain::MediumDateTimeText(1e12), "");
    }
    QLocale::setDefault(saved);
}

// The general date over one table: only a midnight time is left out, for a
// date value and a moment alike, and a given locale is the one used.
TEST(GeneralDateText, MidnightTimeOmitted)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    const struct {
        const char* name;
        QDateTime moment;
        QString time;
    } cases[] = {
        {"midnight", QDateTime(QDate(2014, 3, 5), QTime(0, 0)), ""},
        {"one second after midnight", QDateTime(QDate(2014, 3, 5), QTime(0, 0, 1)), " 00:00:01"},
        {"afternoon", QDateTime(QDate(2014, 3, 5), QTime(16, 7, 8)), " 16:07:08"},
        {"last second of the day", QDateTime(QDate(2014, 3, 5), QTime(23, 59, 59)), " 23:59:59"},
    };
    const QString day = QLocale::system().toString(QDate(2014, 3, 5), QLocale::ShortFormat);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same clock time is passed once as an OLE date and once as a QDateTime, so both
        // overloads must agree. One second after midnight is the closest case that must still show
        // its time.
        const double oleDate =
            *OleDate::make(2014, 3, 5, c.moment.time().hour(), c.moment.time().minute(), c.moment.time().second());
        EXPECT_EQ(modMain::GeneralDateText(oleDate), day + c.time);
        EXPECT_EQ(modMain::GeneralDateText(c.moment), day + c.time);
        EXPECT_EQ(modMain::GeneralDateText(c.moment, german), QStringLiteral("05.03.14") + c.time);
    }
}

TEST(HexToSingle, Conversion)
{
    // The digits are the bits of an IEEE single, highest byte first: 41200000 has exponent 130 -
    // 127 = 3 and fraction 1.25, so 1.25 * 8 = 10.
    EXPECT_EQ(modHexSingle::HexToSingle("41200000"), 10.0f);
    EXPECT_EQ(modHexSingle::HexToSingle("3f800000"), 1.0f);
    EXPECT_EQ(modHexSingle::HexToSingle("C0490FDB"), -3.14159274101257324f);
    // Zero is a real result and must stay distinct from the empty result that bad input gives.
    EXPECT_EQ(modHexSingle::HexToSingle("00000000"), 0.0f);
    EXPECT_EQ(modHexSingle::HexToSingle("412000000"), 10.0f); // characters after the eighth are not read
    EXPECT_EQ(modHexSingle::HexToSingle("4120000"), 10.0f);   // seven: the last pair is one digit
    // Six digits leave the fourth byte without any digit, so there is no result; a letter beyond F
    // or a blank inside the eight is refused too.
    EXPECT_FALSE(modHexSingle::HexToSingle("412000"));
    EXPECT_FALSE(modHexSingle::HexToSingle(""));
    EXPECT_FALSE(modHexSingle::HexToSingle("4120G000"));
    EXPECT_FALSE(modHexSingle::HexToSingle("41 20000"));
    // NaN never equals itself, so the result is tested with isnan. It also shows that a NaN
    // pattern counts as a value, not as a failed conversion.
    EXPECT_TRUE(std::isnan(*modHexSingle::HexToSingle("7FC00000")));
}

TEST(LocaleInfo, WindowsStandIns)
{
    // The second argument is scaled by 1024 and joined to the first. Oversized arguments are cut
    // down: 0x111 counts as 0x11 and 0x102 as 2, giving 17 + 2048 = 2065.
    EXPECT_EQ(modMain::MakeLangId(0, 1), 1024);
    EXPECT_EQ(modMain::MakeLangId(0x111, 0x102), 0x11 | (2 * 1024));
    EXPECT_EQ(modMain::MakeLcid(modMain::MakeLangId(0, 1)), 1024);
    EXPECT_EQ(modMain::GetLocaleText(modMain::LOCALE_ICALENDARTYPE), "1");
    // The short date pattern depends on the machine, so only its presence is checked; an unknown
    // type such as 0x7777 gives an empty text.
    EXPECT_FALSE(modMain::GetLocaleText(modMain::LOCALE_SSHORTDATE).isEmpty());
    EXPECT_EQ(modMain::GetLocaleText(0x7777), "");
    // Set to a non-zero value first, so the 0 below proves that GetOsVersion writes it.
    modMain::OsPlatformId = 5;
    modMain::GetOsVersion();
    EXPECT_EQ(modMain::OsPlatformId, 0);
    EXPECT_EQ(modMain::OsVersionCode, 0);
}

} // namespace
