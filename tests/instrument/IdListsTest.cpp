// The station and user ID lists: the ID rule, the list file both ways and
// the grid model's marks.
#include "instrument/IdLists.h"

#include "common/MessageCatalog.h"
#include "model/clsInstrument.h"

#include <QLineEdit>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <memory>

namespace {

QStringList freshStationList()
{
    clsInstrument model;
    QStringList ids;
    for (int i = 0; i < IdLists::Entries; ++i)
        ids.append(model.StationList(i));
    return ids;
}

// `count` list lines "k,Sk" CR LF, numbered from `first`.
QByteArray lines(int count, int first = 1)
{
    QByteArray out;
    for (int k = first; k < first + count; ++k)
        out += QByteArray::number(k) + ",S" + QByteArray::number(k) + "\r\n";
    return out;
}

// The program's own export of 128 lines with the lines `from` to `to` left
// out, as an operator removes a station in an editor.
QByteArray exportWithout(int from, int to)
{
    return lines(from - 1) + lines(128 - to, to + 1);
}

} // namespace

TEST(IdListRule, ValidIdsAndKeptCharacters)
{
    struct Case {
        const char* id;
        bool valid;
        const char* kept;
    };
    const Case cases[] = {
        {"", true, ""},
        {"TANK-01", true, "TANK-01"},
        {"a b_c/d-9", true, "a b_c/d-9"},
        {"ABCDEFGHIJKLMNOP", true, "ABCDEFGHIJKLMNOP"},
        {"ABCDEFGHIJKLMNOPQ", false, "ABCDEFGHIJKLMNOP"},
        {"AB,CD", false, "ABCD"},
        {"A.B", false, "AB"},
        {"A*B", false, "AB"},
        {"A\tB", false, "AB"},
        {"T\xc3\xa9st", false, "Tst"},
    };
    for (const Case& c : cases) {
        const QString id = QString::fromUtf8(c.id);
        EXPECT_EQ(IdLists::IsValidId(id), c.valid) << c.id;
        EXPECT_EQ(IdLists::KeepIdCharacters(id), QString::fromUtf8(c.kept)) << c.id;
    }
}

TEST(IdListRule, SpaceCounter)
{
    EXPECT_EQ(IdLists::SpaceCountCaption(""), "(Left space 0)");
    EXPECT_EQ(IdLists::SpaceCountCaption("AB"), "(Left space 0)");
    EXPECT_EQ(IdLists::SpaceCountCaption("  AB "), "(Left space 2)");
    EXPECT_EQ(IdLists::SpaceCountCaption("    "), "(Left space 4)");
}

TEST(IdListFile, ExportOfAFreshModelIsExactly128NumberedDashLines)
{
    const QByteArray bytes = IdLists::ExportText(freshStationList());
    QByteArray expected;
    for (int k = 1; k <= 128; ++k)
        expected += QByteArray::number(k) + ",----------------\r\n";
    EXPECT_EQ(bytes, expected);

    QStringList ids = freshStationList();
    ids[0] = "TANK-01";
    EXPECT_TRUE(IdLists::ExportText(ids).startsWith("1,TANK-01\r\n2,"));
}

TEST(IdListFile, ExportThenImportGivesTheSameList)
{
    QStringList ids = freshStationList();
    ids[5] = " SPACED /ID_";
    ids[127] = "";
    // An instrument's entry may hold any byte: quotation marks anywhere
    // (the import reads quoted fields only after a quoted number, which the
    // export never writes) and a zero byte.
    const QStringList quoted{"\"AB\"", "A\"B", "\"", "\"\"", " \"X", "X\"", "\"1\"", "\"A,B\""};
    for (int k = 0; k < quoted.size(); ++k)
        ids[10 + k] = quoted[k];
    ids[20] = QString::fromUtf8("A\0B", 3);
    const IdLists::ImportResult back = IdLists::ParseImport(IdLists::ExportText(ids));
    ASSERT_TRUE(back.ok());
    ASSERT_EQ(back.ids.size(), 128);
    // An empty ID is written as "128," and reads back as a line of one field.
    EXPECT_EQ(back.ids, ids);
}

// A file, whether it is taken, what it gives and every fault it holds, by
// line. A line's number must be its place: the file the program exports
// comes back as it was, and a line left out, moved or blank refuses the
// file rather than shift the IDs after it into other entries.
TEST(IdListFile, ImportTable)
{
    using E = IdLists::ImportError;
    using Faults = QList<std::pair<E, int>>;
    struct Case {
        const char* name;
        QByteArray bytes;
        bool taken;
        QStringList ids; // when taken
        Faults faults;
        bool ignored = false; // lines after the 128th were not read
        bool fileGoesOn = false;
    };
    QByteArray lines130;
    for (int k = 1; k <= 130; ++k)
        lines130 += QByteArray::number(k) + ",S\r\n";
    QByteArray lines128;
    for (int k = 1; k <= 128; ++k)
        lines128 += QByteArray::number(k) + ",S\r\n";
    QStringList first128(128, "S");
    QByteArray longLine129 = lines128 + "129," + QByteArray(300, 'A') + "\r\n";
    QByteArray fiftyOneFields = "1";
    for (int k = 0; k < 50; ++k)
        fiftyOneFields += ",F";
    QByteArray fiftyFields = "1";
    for (int k = 0; k < 49; ++k)
        fiftyFields += ",F";
    const Case cases[] = {
        // The number of each line.
        {"a line left out: refused", "1,ST-ALPHA\r\n3,ST-GAMMA\r\n", false, {}, {{E::WrongNumber, 2}}},
        {"lines out of order", "9,TANK-01\r\n1,TANK-02\r\n", false, {}, {{E::WrongNumber, 1}, {E::WrongNumber, 2}}},
        {"the same number twice", "1,A\r\n1,B\r\n", false, {}, {{E::WrongNumber, 2}}},
        {"number 0", "0,A\r\n", false, {}, {{E::WrongNumber, 1}}},
        {"number past the last entry", "129,A\r\n", false, {}, {{E::WrongNumber, 1}}},
        {"a huge number", "99999999999999999999,A\r\n", false, {}, {{E::WrongNumber, 1}}},
        {"a number that is not one", "1,A\r\n2,B\r\n3,C\r\n4,D\r\nx,E\r\n", false, {}, {{E::NotANumber, 5}}},
        {"a signed number", "+1,A\r\n", false, {}, {{E::NotANumber, 1}}},
        {"a decimal number", "1.0,A\r\n", false, {}, {{E::NotANumber, 1}}},
        {"no number before the ID", ",TANK\r\n", false, {}, {{E::NotANumber, 1}}},
        {"blanks around the number, leading zeros", " 1 ,A\r\n002,B\r\n", true, {"A", "B"}, {}},
        // Blank lines: refused, never an entry emptied unsaid.
        {"a blank line", "1,A\r\n\r\n3,C\r\n", false, {}, {{E::Blank, 2}}},
        {"a separator-only line", "1,A\r\n,\t,\r\n3,C\r\n", false, {}, {{E::Blank, 2}}},
        {"a line of blanks", "1,A\r\n   \r\n", false, {}, {{E::Blank, 2}}},
        {"the number alone empties its entry", "1\r\n2,\r\n", true, {"", ""}, {}},
        {"empty lines at the end are no entries", "1,A\r\n\r\n\n", true, {"A"}, {}},
        // The ID field.
        {"further fields joined by commas", "1,AB,CD\r\n", true, {"AB,CD"}, {{E::BadId, 1}}},
        {"tabs as commas", "1\tAB\tCD\r\n", true, {"AB,CD"}, {{E::BadId, 1}}},
        {"run of separators is one", "1,,TANK-02\r\n2,\t,X\r\n", true, {"TANK-02", "X"}, {}},
        {"blanks stay", "1, A B \r\n", true, {" A B "}, {}},
        {"too long and bad characters, taken in red",
         "1," + QByteArray(17, 'N') + "\r\n2,OK\r\n3,a*b\r\n",
         true,
         {QString(17, 'N'), "OK", "a*b"},
         {{E::BadId, 1}, {E::BadId, 3}}},
        {"UTF-8 letters: taken in red", "1,T\xc3\xa9ST\r\n", true, {QString::fromUtf8("T\xc3\xa9ST")}, {{E::BadId, 1}}},
        // Every fault of the file at once, refusing or not, in file order.
        {"every fault at once",
         "1,OK\r\n2," + QByteArray(33, 'N') + "\r\n3,bad*\r\n5,X\r\n\r\n6,Y\r\nz,a.b\r\n",
         false,
         {},
         {{E::BadId, 2}, {E::BadId, 3}, {E::WrongNumber, 4}, {E::Blank, 5}, {E::NotANumber, 7}, {E::BadId, 7}}},
        // Line ends, byte order mark, bytes that are no text.
        {"LF-only ends", "1,A\n2,B\n", true, {"A", "B"}, {}},
        {"CR-only ends", "1,A\r2,B\r", true, {"A", "B"}, {}},
        {"last line without end", "1,A\r\n2,B", true, {"A", "B"}, {}},
        {"empty file", "", true, {}, {}},
        {"byte order mark",
         "\xEF\xBB\xBF"
         "1,A\r\n2,B\r\n",
         true,
         {"A", "B"},
         {}},
        {"a byte that is no UTF-8", "1,T\xe9ST\r\n2,B\r\n", false, {}, {{E::NotText, 1}}},
        {"no UTF-8 and a wrong number", "1,A\r\n3,\x82\xa0\r\n", false, {}, {{E::NotText, 2}, {E::WrongNumber, 2}}},
        {"a cut UTF-8 sequence", "1,A\xc3\r\n", false, {}, {{E::NotText, 1}}},
        {"an overlong form", "1,\xc0\xaf\r\n", false, {}, {{E::NotText, 1}}},
        // A file as a Windows editor saves "Unicode", or no text at all, is
        // told as such alone, not line by line.
        {"UTF-16", QByteArray("\xff\xfe\x31\x00\x2c\x00\x41\x00", 8), false, {}, {{E::Utf16, 1}}},
        {"UTF-16, big-endian", QByteArray("\xfe\xff\x00\x31\x00\x2c\x00\x41", 8), false, {}, {{E::Utf16, 1}}},
        {"a picture",
         QByteArray("\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR", 16) + QByteArray(600, '\x07'),
         false,
         {},
         {{E::NotATextFile, 1}}},
        {"a workbook",
         QByteArray("PK\x03\x04\x14\x00\x06\x00", 8) + QByteArray(2000, 'x') + "\n" + QByteArray(300, 'y'),
         false,
         {},
         {{E::NotATextFile, 1}}},
        {"zero bytes from the first line on", QByteArray("\x00\x00\r\n1,A\r\n", 9), false, {}, {{E::NotATextFile, 1}}},
        // A zero byte an instrument's ID held comes back from the export.
        {"a zero byte in an exported ID",
         QByteArray("1,A\x00"
                    "B\r\n2,C\r\n",
                    12),
         true,
         {QString::fromUtf8("A\0B", 3), "C"},
         {{E::BadId, 1}}},
        // A spreadsheet's quoted cells: read as a CSV reader reads them where
        // the number stands in quotation marks, which no exported line does.
        {"quoted fields",
         "\"1\",\"TANK FARM 1\"\r\n\"2\",\"A\"\"B\"\r\n\"3\",\"X,Y\"\r\n\"4\",\"\"\r\n\"5\"\t\"T\tU\"\r\n",
         true,
         {"TANK FARM 1", "A\"B", "X,Y", "", "T\tU"},
         {{E::BadId, 2}, {E::BadId, 3}, {E::BadId, 5}}},
        {"quoted and plain fields, blanks kept",
         "\"1\", TANK \r\n\"2\",\" B \"x,C\r\n\"3\",,\"\",D\r\n",
         true,
         {" TANK ", " B x,C", "D"},
         {{E::BadId, 2}}},
        {"a quotation mark left open", "\"1\",\"TANK,1\r\n\"2,B\r\n", false, {}, {{E::BadId, 1}, {E::NotANumber, 2}}},
        {"a quoted number that is wrong", "\"1\",A\r\n\"3\",B\r\n", false, {}, {{E::WrongNumber, 2}}},
        // After a plain number a quotation mark is the ID's own, as the
        // export writes it.
        {"a quoted ID after a plain number",
         "1,\"AB\"\r\n2,A\"B\r\n3, \"1\"\r\n",
         true,
         {"\"AB\"", "A\"B", " \"1\""},
         {{E::BadId, 1}, {E::BadId, 2}, {E::BadId, 3}}},
        {"a number after a blank is no quoted one", " \"1\",A\r\n", false, {}, {{E::NotANumber, 1}}},
        // Bounds.
        {"128 lines", lines128, true, first128, {}},
        {"130 lines: the first 128 are read", lines130, true, first128, {}, true},
        {"128 lines and empty ones at the end", lines128 + "\r\n\r\n", true, first128, {}},
        {"128 lines, empty ones, then text", lines128 + "\r\n9,X", true, first128, {}, true},
        {"a line after the 128th is never checked", longLine129, true, first128, {}, true},
        {"the file goes on after the bytes read", lines128, true, first128, {}, true, true},
        {"the file goes on: empty lines read are lines", "1,A\r\n\r\n", false, {}, {{E::Blank, 2}}, true, true},
        {"over-long line", "1," + QByteArray(300, 'A') + "\r\n", false, {}, {{E::LineTooLong, 1}}},
        {"50 fields", fiftyFields, true, {QStringList(49, "F").join(',')}, {{E::BadId, 1}}},
        {"51 fields", fiftyOneFields, false, {}, {{E::TooManyFields, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const IdLists::ImportResult r = IdLists::ParseImport(c.bytes, c.fileGoesOn);
        EXPECT_EQ(r.ok(), c.taken);
        EXPECT_EQ(r.ids, c.ids);
        Faults faults;
        for (const IdLists::LineFault& f : r.faults)
            faults.append({f.error, f.line});
        EXPECT_EQ(faults, c.faults);
        EXPECT_EQ(r.linesIgnored, c.ignored);
    }
}

// What the operator reads at import: whether the file was taken, then every
// fault naming its line and rule (the refusing ones first), what a line must
// hold, what an ID may hold; bounded whatever the file.
TEST(IdListFile, ImportTextTellsEveryReasonAtOnce)
{
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
    const QString rule = "Each line holds its own entry number (line 1 holds 1, line 2 holds 2, and so on), a comma "
                         "and the ID, as the export writes them.";
    const QString limit = "At most 16 characters: letters, digits, blanks, - _ and /.";
    struct Case {
        const char* name;
        QByteArray bytes;
        QString text;
        bool fileGoesOn = false;
    };
    const Case cases[] = {
        {"a clean file says nothing", lines(128), ""},
        {"a line left out", "1,ST-ALPHA\r\n3,ST-GAMMA\r\n",
         "The file was not imported:\nLine 2 is numbered 3.\n\n" + rule},
        {"a blank line says what it does", "1,A\r\n\r\n3,C\r\n",
         "The file was not imported:\nLine 2 is blank: a blank line is refused. To empty entry 2, write \"2,\".\n\n"
             + rule},
        {"every reason at once, the refusing ones first",
         "1,OK\r\n2," + QByteArray(33, 'N') + "\r\n3,bad*chars!\r\nx,FIVE\r\n",
         "The file was not imported:\n"
         "Line 4: \"x\" is not an entry number from 1 to 128.\n"
         "Line 2: 33 characters, more than 16.\n"
         "Line 3: These characters may not be used: * !\n\n"
             + rule + "\n\n" + limit},
        {"red IDs are told at import", "1,OK\r\n2," + QByteArray(33, 'N') + "\r\n3,bad*chars!\r\n" + lines(125, 4),
         "The file was imported, but the entries marked red must be mended before OK:\n"
         "Line 2: 33 characters, more than 16.\n"
         "Line 3: These characters may not be used: * !\n\n"
             + limit},
        {"an over-long line", "1,A\r\n2," + QByteArray(300, 'B') + "\r\n",
         "The file was not imported:\nLine 2 is too long."},
        {"lines after the 128th", "1,A\r\n",
         "User List: only the first 128 lines of the file were imported; the lines "
         "after them were ignored.",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IdLists::ImportText(IdLists::ParseImport(c.bytes, c.fileGoesOn), "User List").toStdString(),
                  c.text.toStdString());
    }

    // A file of nothing but faults gives a box of a few lines and how many
    // more; a long or unprintable number field is named, not reprinted.
    QByteArray bad;
    for (int k = 1; k <= 128; ++k)
        bad += "N" + QByteArray(40, 'o') + "\x01,ID\r\n";
    const IdLists::ImportResult r = IdLists::ParseImport(bad);
    ASSERT_EQ(r.faults.size(), 128);
    const QStringList lines = IdLists::ImportText(r, "User List").split('\n');
    ASSERT_EQ(lines.size(), 1 + IdLists::MaxListed + 1 + 2);
    EXPECT_EQ(lines[IdLists::MaxListed + 1].toStdString(), "and 120 more.");
    EXPECT_EQ(lines[1],
              QStringLiteral("Line 1: \"N") + QString(19, QLatin1Char('o')) + QChar(0x2026)
                  + "\" is not an entry number from 1 to 128.");

    MessageCatalog::setLanguage(MessageCatalog::Language::Japanese);
    EXPECT_EQ(IdLists::ImportText(IdLists::ParseImport("1,A\r\n3,C\r\n\r\n4,D\r\n"), "").toStdString(),
              "ファイルは読み込まれませんでした:\n2行目の番号が 3 になっています。\n"
              "3行目が空行です。空行は受け付けません。3番を空にするには「3,」と書いてください。\n\n"
              "各行には、その行の番号（1行目は 1、2行目は 2、…）、カンマ、IDの順に書いてください。"
              "エクスポートされるファイルと同じ形式です。");
    EXPECT_EQ(IdLists::ImportText(IdLists::ParseImport("1,a*b\r\n"), "").toStdString(),
              "ファイルは読み込まれましたが、赤く表示されたIDはOKの前に直してください:\n1行目: 使えない文字があります: "
              "*\n\n最大 16 文字です（英字、数字、空白、- _ /）。\n\n"
              "ファイルは1行目で終わっています。2番から128番まではファイルになかったため、元のIDのままです。");
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
}

// A cause that shows on many lines is said once, with what to do: a file
// saved in Latin-1 (the first byte named as the letter it is there), lines
// numbered alike off their place (lines removed or added), IDs in quotation
// marks. A fault of its own on one line is still told by its line.
TEST(IdListFile, ACauseOnManyLinesIsSaidOnce)
{
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
    const QString nothing = "The file was not imported:\n";
    const QString utf8 = "The file must be saved as UTF-8: in the editor's Save As, choose the encoding UTF-8, then "
                         "import it again.";
    const QString rule = "Each line holds its own entry number (line 1 holds 1, line 2 holds 2, and so on), a comma "
                         "and the ID, as the export writes them.";
    const QString limit = "At most 16 characters: letters, digits, blanks, - _ and /.";
    const QString empty = " To empty an entry, keep its line and write its number and a comma alone, such as ";
    QByteArray latin1 = "1,M\xdcLLER\r\n2,B\xc4R\r\n" + lines(126, 3);
    latin1.replace("\n3,S3\r", "\n3,\x81X\r");
    QByteArray quotedIds;
    for (int k = 1; k <= 128; ++k)
        quotedIds += QByteArray::number(k) + ",\"TANK FARM " + QByteArray::number(k) + "\"\r\n";
    struct Case {
        const char* name;
        QByteArray bytes;
        QString text;
    };
    const Case cases[] = {
        {"Latin-1 on many lines: once, by the first byte's letter", latin1,
         nothing + "Line 1 is not UTF-8 text: its byte 0xDC is \"\u00dc\" in Latin-1 (Windows-1252).\n\n" + utf8},
        {"Windows-1252's own letters", "1,\x80\r\n",
         nothing + "Line 1 is not UTF-8 text: its byte 0x80 is \"\u20ac\" in Latin-1 (Windows-1252).\n\n" + utf8},
        {"a byte that is no letter there", "1,\x81\r\n", nothing + "Line 1 is not UTF-8 text (byte 0x81).\n\n" + utf8},
        {"bytes that are no text and a line left out", "1,\xe9\r\n3,B\r\n",
         nothing
             + "Line 1 is not UTF-8 text: its byte 0xE9 is \"\u00e9\" in Latin-1 (Windows-1252).\nLine 2 is numbered "
               "3.\n\n"
             + utf8 + "\n\n" + rule},
        {"UTF-16", QByteArray("\xff\xfe\x31\x00\x2c\x00\x41\x00", 8),
         nothing + "The file is saved as UTF-16 (Unicode) text, not as UTF-8.\n\n" + utf8},
        {"no text at all", QByteArray("PK\x03\x04\x14\x00\x06\x00", 8) + QByteArray(4000, '\x01'),
         nothing
             + "The file is not a text file: it holds zero bytes, as a workbook or a picture does. Choose the list "
               "saved as comma-separated text (CSV)."},
        {"a line removed", exportWithout(5, 5),
         nothing
             + "From line 5 on, each line is numbered one more than its place (line 5 is numbered 6): perhaps a "
               "line was removed."
             + empty + "\"5,\"."},
        {"two lines removed", exportWithout(5, 6),
         nothing
             + "From line 5 on, each line is numbered 2 more than its place (line 5 is numbered 7): perhaps 2 "
               "lines were removed."
             + empty + "\"5,\"."},
        {"a line repeated", lines(4) + lines(124, 4),
         nothing
             + "From line 5 on, each line is numbered one less than its place (line 5 is numbered 4): perhaps a "
               "line was added or repeated."},
        {"three lines repeated", lines(4) + lines(3, 2) + lines(121, 5),
         nothing
             + "From line 5 on, each line is numbered 3 less than its place (line 5 is numbered 2): perhaps 3 "
               "lines were added or repeated."},
        // A line removed and one added further on: the lines between.
        {"a run, then a line of its own", lines(4) + lines(3, 6) + "10,X\r\n" + lines(120, 9),
         nothing
             + "From line 5 to line 7, each line is numbered one more than its place (line 5 is numbered 6): "
               "perhaps a line was removed."
             + empty + "\"5,\".\nLine 8 is numbered 10.\n\n" + rule},
        {"IDs in quotation marks after plain numbers", quotedIds,
         "The file was imported, but the entries marked red must be mended before OK:\n128 lines hold their IDs in "
         "quotation marks, the first of them line 1 (\"TANK FARM 1\"), and an ID may not hold quotation marks. Save "
         "the "
         "file without quotation marks around the IDs, or mend them in the list.\n\n"
             + limit},
        {"one ID in quotation marks is told by its line", "1,\"TANK 1\"\r\n" + lines(127, 2),
         "The file was imported, but the entries marked red must be mended before OK:\nLine 1: These characters may "
         "not be used: \"\n\n"
             + limit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IdLists::ImportText(IdLists::ParseImport(c.bytes), "Station List").toStdString(),
                  c.text.toStdString());
    }

    MessageCatalog::setLanguage(MessageCatalog::Language::Japanese);
    EXPECT_EQ(
        IdLists::ImportText(IdLists::ParseImport(exportWithout(5, 5)), "").toStdString(),
        "ファイルは読み込まれませんでした:\n5行目以降、各行の番号がその位置より 1 つ大きくなっています（5行目の番号が "
        "6）。行が削除されたのかもしれません。IDを空にするには、行を残して「5,"
        "」のように番号とカンマだけを書いてください。");
    EXPECT_EQ(
        IdLists::ImportText(IdLists::ParseImport("1,M\xdcLLER\r\n"), "").toStdString(),
        "ファイルは読み込まれませんでした:\n1行目は UTF-8 の文字ではありません。バイト 0xDC は "
        "Latin-1（Windows-1252）では"
        "「\u00dc」です。\n\nファイルは UTF-8 で保存してください。エディターの「名前を付けて保存」で文字コードに UTF-8 "
        "を選んで保存し、もう一度インポートしてください。");
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
}

// A file of fewer lines than entries is taken as it always was, and says
// which entries it left as they were.
TEST(IdListFile, ATakenFileSaysWhichEntriesItDidNotReach)
{
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
    struct Case {
        const char* name;
        QByteArray bytes;
        QString text;
        bool warns;
    };
    const Case cases[] = {
        {"four lines", lines(4),
         "The file ends after line 4: entries 5 to 128 were not in it and keep the IDs they had.", false},
        {"one line", "1,A\r\n\r\n",
         "The file ends after line 1: entries 2 to 128 were not in it and keep the IDs they had.", false},
        {"all but the last", lines(127),
         "The file ends after line 127: entry 128 was not in it and keeps the ID it had.", false},
        {"an empty file", "\xEF\xBB\xBF\r\n", "The file holds no lines: every entry keeps the ID it had.", false},
        {"a red ID too", "1,A*\r\n",
         "The file was imported, but the entries marked red must be mended before OK:\nLine 1: These characters may "
         "not be used: *\n\nAt most 16 characters: letters, digits, blanks, - _ and /.\n\nThe file ends after line 1: "
         "entries 2 to 128 were not in it and keep the IDs they had.",
         true},
        {"every entry", lines(128), "", false},
        {"more lines than entries", lines(130),
         "Station List: only the first 128 lines of the file were imported; the lines after them were ignored.", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const IdLists::ImportResult r = IdLists::ParseImport(c.bytes);
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(IdLists::ImportText(r, "Station List").toStdString(), c.text.toStdString());
        EXPECT_EQ(IdLists::ImportWarns(r), c.warns);
    }
}

TEST(IdListModelTest, FillPaintsNothingEditAndImportPaint)
{
    IdListModel model;
    QStringList ids = freshStationList();
    ids[3] = "BAD.ID"; // a model value that breaks the rule is shown unpainted
    model.Fill(ids);
    EXPECT_EQ(model.MarkAt(3), IdListModel::Mark::None);
    EXPECT_TRUE(model.Valid());
    EXPECT_EQ(model.index(3, 0).data().toString(), "4");
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);

    model.setData(model.index(0, 1), "OK-1", Qt::EditRole);
    EXPECT_EQ(model.MarkAt(0), IdListModel::Mark::Valid);

    model.Import({"A", "AB,CD", "ABCDEFGHIJKLMNOPQ"});
    EXPECT_EQ(model.Id(0), "A");
    EXPECT_EQ(model.MarkAt(1), IdListModel::Mark::Invalid);
    EXPECT_EQ(model.MarkAt(2), IdListModel::Mark::Invalid);
    EXPECT_EQ(model.MarkAt(3), IdListModel::Mark::Invalid); // every cell is painted after an import
    EXPECT_EQ(model.Id(4), ids[4]);
    EXPECT_EQ(model.MarkAt(4), IdListModel::Mark::Valid);
    EXPECT_FALSE(model.Valid());
}

TEST(IdListModelTest, EditorRefusesKeysAndCleansPastes)
{
    IdListModel model;
    model.Fill(freshStationList());
    IdListDelegate delegate;
    std::unique_ptr<QWidget> parent = std::make_unique<QWidget>();
    auto* box =
        qobject_cast<QLineEdit*>(delegate.createEditor(parent.get(), QStyleOptionViewItem(), model.index(0, 1)));
    ASSERT_NE(box, nullptr);
    box->setText("");
    QTest::keyClicks(box, "ab.c");
    EXPECT_EQ(box->text(), "abc"); // letters keep their case; "." is swallowed
    QTest::keyClicks(box, "DEFGHIJKLMNOPQRS");
    EXPECT_EQ(box->text(), "abcDEFGHIJKLMNOP"); // the 17th character is refused
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(box->text(), "abcDEFGHIJKLMNO");

    // A key over a selection is refused whole; the selection stays.
    box->setText("ABC");
    box->setSelection(0, 2);
    QTest::keyClicks(box, ".");
    EXPECT_EQ(box->text(), "ABC");

    // A full ID takes a character only over a selection, which it replaces;
    // the editing keys still work.
    box->setText("ABCDEFGHIJKLMNOP");
    box->end(false);
    QTest::keyClicks(box, "X");
    EXPECT_EQ(box->text(), "ABCDEFGHIJKLMNOP");
    box->setSelection(0, 2);
    QTest::keyClicks(box, "XYZ");
    EXPECT_EQ(box->text(), "XYCDEFGHIJKLMNOP"); // "Z" would be the 17th
    box->setSelection(0, 2);
    QTest::keyClick(box, Qt::Key_Delete);
    EXPECT_EQ(box->text(), "CDEFGHIJKLMNOP");
    box->selectAll();
    QTest::keyClicks(box, "z");
    EXPECT_EQ(box->text(), "z");

    box->clear();
    box->insert("X,Y;Z\x01 W/1_2-3456789012"); // a paste
    EXPECT_EQ(box->text(), "XYZ W/1_2-345678");
}

// An ID refused or cut says what an ID may hold, in the operator's language:
// a red cell by its tooltip (and to a screen reader), the editor where a key
// is refused or a paste cut. The accessible name stays.
TEST(IdListModelTest, ARefusedOrCutIdSaysTheLimit)
{
    for (const auto language : {MessageCatalog::Language::English, MessageCatalog::Language::Japanese}) {
        MessageCatalog::setLanguage(language);
        const QString limit = modMain::LoadResText(21763, {IdLists::IdWidth});
        ASSERT_TRUE(limit.contains(QStringLiteral("16")));
        IdListModel model;
        model.Fill(freshStationList());
        model.Import({"A", QString(200, QLatin1Char('B'))});
        EXPECT_TRUE(model.index(0, 1).data(Qt::ToolTipRole).isNull());
        EXPECT_TRUE(model.index(1, 1).data(Qt::ToolTipRole).toString().endsWith(QLatin1Char('\n') + limit));
        EXPECT_TRUE(model.index(1, 1).data(Qt::AccessibleDescriptionRole).toString().endsWith(limit));

        IdListDelegate delegate;
        auto parent = std::make_unique<QWidget>();
        parent->show();
        auto* box =
            qobject_cast<QLineEdit*>(delegate.createEditor(parent.get(), QStyleOptionViewItem(), model.index(0, 1)));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->accessibleName(), "ID");
        EXPECT_EQ(box->toolTip(), limit);
        QToolTip::hideText();
        box->clear();
        box->insert(QString(200, QLatin1Char('C'))); // a paste of 200
        EXPECT_EQ(box->text(), QString(16, QLatin1Char('C')));
        EXPECT_TRUE(QToolTip::isVisible());
        EXPECT_EQ(QToolTip::text(), limit);
        QToolTip::hideText();
    }
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
}

// A red cell says which rule its ID breaks, not only what an ID may hold:
// the length it runs to, the characters it may not hold, or both; on the
// cell (tooltip and screen reader) and as a line of the list's faults.
TEST(IdListModelTest, ARedCellSaysWhichRuleItsIdBreaks)
{
    struct Case {
        MessageCatalog::Language language;
        QString id;
        const char* why;
    };
    const QString name33 = QString(33, QLatin1Char('N'));
    const Case cases[] = {
        {MessageCatalog::Language::English, name33, "33 characters, more than 16."},
        {MessageCatalog::Language::English, "bad*chars!", "These characters may not be used: * !"},
        {MessageCatalog::Language::English, "a.b.c\td,e.f;g:h<i>j?k=l",
         "23 characters, more than 16. "
         "These characters may not be used: . U+0009 , ; : < > ? \u2026"},
        {MessageCatalog::Language::Japanese, name33, "33 文字あり、16 文字を超えています。"},
        {MessageCatalog::Language::Japanese, "bad*chars!", "使えない文字があります: * !"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        MessageCatalog::setLanguage(c.language);
        IdListModel model;
        model.Fill(freshStationList());
        model.Import({"GOOD", c.id, "FINE"});
        const QString why = QString::fromUtf8(c.why);
        EXPECT_EQ(IdLists::IdFault(c.id).toStdString(), why.toStdString());
        EXPECT_EQ(model.index(1, 1).data(Qt::ToolTipRole).toString().toStdString(),
                  (why + QLatin1Char('\n') + IdLists::LimitText()).toStdString());
        EXPECT_EQ(model.index(1, 1).data(Qt::AccessibleDescriptionRole), model.index(1, 1).data(Qt::ToolTipRole));
        const QString entry = c.language == MessageCatalog::Language::English ? "No. 2: " : "2番: ";
        EXPECT_EQ(model.Faults(), QStringList{entry + why});
    }
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
}
