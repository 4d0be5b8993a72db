// The station and user list file: the export, what the import takes and
// refuses, and what the operator reads about it.
#include "common/ListCsvFile.h"

#include "common/MessageCatalog.h"
#include "model/clsInstrument.h"

#include <gtest/gtest.h>

namespace {

QStringList freshStationList()
{
    clsInstrument model;
    QStringList ids;
    for (int i = 0; i < ListCsvFile::Entries; ++i)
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

TEST(IdListFile, ExportOfAFreshModelIsExactly128NumberedDashLines)
{
    const QByteArray bytes = ListCsvFile::ExportText(freshStationList());
    QByteArray expected;
    for (int k = 1; k <= 128; ++k)
        expected += QByteArray::number(k) + ",----------------\r\n";
    EXPECT_EQ(bytes, expected);

    QStringList ids = freshStationList();
    ids[0] = "TANK-01";
    EXPECT_TRUE(ListCsvFile::ExportText(ids).startsWith("1,TANK-01\r\n2,"));
}

// Whatever an instrument's entry holds, the export writes it so that the
// import gives it back as it was, and without a fault: one byte per
// character, quotation marks around an entry that holds a mark, a separator
// or a line end. Only a text past Latin-1, which no instrument sends, makes
// the file UTF-8 (marked), which comes back as well.
TEST(IdListFile, ExportThenImportGivesTheSameList)
{
    QStringList ids = freshStationList();
    ids[5] = QString::fromLatin1("M\xdcHLE-5");
    ids[6] = " SPACED /ID_";
    ids[127] = "";
    const QStringList odd{"\"AB\"",
                          "A\"B",
                          "\"",
                          "\"\"",
                          " \"X",
                          "X\"",
                          "\"1\"",
                          "\"A,B\"",
                          "A\tB",
                          "\t",
                          "A\nB",
                          "A\rB",
                          "\r\n",
                          "A,B",
                          ",",
                          "  ",
                          ";",
                          "1;2",
                          QString::fromLatin1("\x80\xff\xa0")};
    for (int k = 0; k < odd.size(); ++k)
        ids[10 + k] = odd[k];
    ids[40] = QString::fromUtf8("A\0B", 3);
    // A list whose bytes happen to form UTF-8 letters ("\xc3\x9c" is "\u00dc").
    ids[41] = QString::fromLatin1("M\xc3\x9cHLE");
    QStringList wide = ids;
    wide[42] = QString::fromUtf8("\xe6\xb8\xaf-1");
    for (const bool beyondLatin1 : {false, true}) {
        SCOPED_TRACE(beyondLatin1);
        const QStringList& list = beyondLatin1 ? wide : ids;
        const QByteArray file = ListCsvFile::ExportText(list);
        EXPECT_EQ(file.startsWith("\xEF\xBB\xBF"), beyondLatin1);
        const ListCsvFile::ImportResult back = ListCsvFile::ParseImport(file, false, list);
        ASSERT_TRUE(back.ok());
        EXPECT_TRUE(back.faults.isEmpty()) << ListCsvFile::ImportText(back, "").toStdString();
        EXPECT_EQ(back.ids, list);
        // Without the instrument's list the entries come back the same, in
        // red where they break the rule.
        EXPECT_EQ(ListCsvFile::ParseImport(file).ids, list);
    }
    EXPECT_TRUE(ListCsvFile::ExportText(ids).contains("\r\n6,M\xdcHLE-5\r\n"));
}

// How a file is read (a byte per character or UTF-8) and which of its
// entries the ID rule binds: an entry the instrument holds is its own.
TEST(IdListFile, HeldEntriesAndTheEncodingTheExportUsed)
{
    using E = ListCsvFile::ImportError;
    const QString muehle = QString::fromUtf8("M\xc3\x9cHLE-5");
    const QString asBytes = QString::fromLatin1("M\xc3\x9cHLE-5");
    struct Case {
        const char* name;
        QByteArray bytes;
        QString held;
        bool latin1;
        QString id;
        bool red;
    };
    const Case cases[] = {
        {"the export: held", "1,M\xdcHLE-5\r\n", muehle, true, muehle, false},
        {"the export: changed", "1,M\xdcHLE-6\r\n", muehle, true, QString::fromUtf8("M\xc3\x9cHLE-6"), true},
        {"the export: nothing held", "1,M\xdcHLE-5\r\n", "", true, muehle, true},
        {"saved as UTF-8: held", "1,M\xc3\x9cHLE-5\r\n", muehle, false, muehle, false},
        {"saved as UTF-8, marked: held",
         "\xEF\xBB\xBF"
         "1,M\xc3\x9cHLE-5\r\n",
         muehle, false, muehle, false},
        {"UTF-8 bytes the instrument holds", "1,M\xc3\x9cHLE-5\r\n", asBytes, true, asBytes, false},
        {"UTF-8 bytes, nothing held", "1,M\xc3\x9cHLE-5\r\n", "", false, muehle, true},
        {"marked UTF-8 holds to UTF-8",
         "\xEF\xBB\xBF"
         "1,M\xc3\x9cHLE-5\r\n",
         asBytes, false, muehle, true},
        {"a held entry that breaks the rule otherwise", "1,A.B\r\n", "A.B", false, "A.B", false},
        {"a held entry changed", "1,A.C\r\n", "A.B", false, "A.C", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ListCsvFile::ImportResult r = ListCsvFile::ParseImport(c.bytes, false, {c.held});
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.latin1, c.latin1);
        EXPECT_EQ(r.ids, QStringList{c.id});
        EXPECT_EQ(!r.faults.isEmpty() && r.faults.first().error == E::BadId, c.red);
    }
}

// A file, whether it is taken, what it gives and every fault it holds, by
// line. A line's number must be its place: the file the program exports
// comes back as it was, and a line left out, moved or blank refuses the
// file rather than shift the IDs after it into other entries.
TEST(IdListFile, ImportTable)
{
    using E = ListCsvFile::ImportError;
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
        // A file that ends inside a line may have cut its ID: the line is
        // left out and named.
        {"last line without end", "1,A\r\n2,B", true, {"A"}, {{E::CutLine, 2}}},
        {"a cut line after lines with faults", "1,A*\r\n2,S", true, {"A*"}, {{E::BadId, 1}, {E::CutLine, 2}}},
        {"a cut line refused with its file", "1,A\r\n3,B\r\n4", false, {}, {{E::WrongNumber, 2}, {E::CutLine, 3}}},
        {"empty file", "", true, {}, {}},
        {"byte order mark",
         "\xEF\xBB\xBF"
         "1,A\r\n2,B\r\n",
         true,
         {"A", "B"},
         {}},
        // A file that is no UTF-8 is read a byte per character, as the
        // export writes it; its letters break the ID rule as any others.
        {"a byte that is no UTF-8",
         "1,T\xe9ST\r\n2,B\r\n",
         true,
         {QString::fromLatin1("T\xe9ST"), "B"},
         {{E::BadId, 1}}},
        {"no UTF-8 and a wrong number", "1,A\r\n3,\x82\xa0\r\n", false, {}, {{E::WrongNumber, 2}, {E::BadId, 2}}},
        {"a cut UTF-8 sequence", "1,A\xc3\r\n", true, {QString::fromLatin1("A\xc3")}, {{E::BadId, 1}}},
        // A file marked as UTF-8 holds to it.
        {"marked UTF-8, a byte that is no UTF-8",
         "\xEF\xBB\xBF"
         "1,T\xe9ST\r\n2,B\r\n",
         false,
         {},
         {{E::NotText, 1}}},
        {"marked UTF-8, no UTF-8 and a wrong number",
         "\xEF\xBB\xBF"
         "1,A\r\n3,\x82\xa0\r\n",
         false,
         {},
         {{E::NotText, 2}, {E::WrongNumber, 2}}},
        {"marked UTF-8, an overlong form",
         "\xEF\xBB\xBF"
         "1,\xc0\xaf\r\n",
         false,
         {},
         {{E::NotText, 1}}},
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
        // Quoted cells, as a spreadsheet saves them: read as a CSV reader
        // reads them, in every field.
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
        // A mark that does not begin its field is the field's own.
        {"a quoted ID after a plain number",
         "1,\"AB\"\r\n2,A\"B\r\n3, \"1\"\r\n",
         true,
         {"AB", "A\"B", " \"1\""},
         {{E::BadId, 2}, {E::BadId, 3}}},
        {"a quoted line end",
         "1,\"A\nB\"\r\n2,\"C\r\nD\"\r\n3,E\r\n",
         true,
         {"A\nB", "C\r\nD", "E"},
         {{E::BadId, 1}, {E::BadId, 2}}},
        {"a mark open across a line end takes no line",
         "1,\"A\r\n2,B\"x\r\n",
         true,
         {"\"A", "B\"x"},
         {{E::BadId, 1}, {E::BadId, 2}}},
        // Fields separated by semicolons: one fault of the file, told once.
        {"semicolons", "1;A\r\n2;B\r\n", false, {}, {{E::Semicolons, 1}, {E::Semicolons, 2}}},
        {"semicolons, every cell quoted", "\"1\";\"A\"\r\n", false, {}, {{E::Semicolons, 1}}},
        {"a semicolon in an ID", "1,A;B\r\n", true, {"A;B"}, {{E::BadId, 1}}},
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
        {"50 fields", fiftyFields + "\r\n", true, {QStringList(49, "F").join(',')}, {{E::BadId, 1}}},
        {"51 fields", fiftyOneFields + "\r\n", false, {}, {{E::TooManyFields, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ListCsvFile::ImportResult r = ListCsvFile::ParseImport(c.bytes, c.fileGoesOn);
        EXPECT_EQ(r.ok(), c.taken);
        EXPECT_EQ(r.ids, c.ids);
        Faults faults;
        for (const ListCsvFile::LineFault& f : r.faults)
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
        EXPECT_EQ(ListCsvFile::ImportText(ListCsvFile::ParseImport(c.bytes, c.fileGoesOn), "User List").toStdString(),
                  c.text.toStdString());
    }

    // A file of nothing but faults gives a box of a few lines and how many
    // more; a long or unprintable number field is named, not reprinted.
    QByteArray bad;
    for (int k = 1; k <= 128; ++k)
        bad += "N" + QByteArray(40, 'o') + "\x01,ID\r\n";
    const ListCsvFile::ImportResult r = ListCsvFile::ParseImport(bad);
    ASSERT_EQ(r.faults.size(), 128);
    const QStringList lines = ListCsvFile::ImportText(r, "User List").split('\n');
    ASSERT_EQ(lines.size(), 1 + ListCsvFile::MaxListed + 1 + 2);
    EXPECT_EQ(lines[ListCsvFile::MaxListed + 1].toStdString(), "and 120 more.");
    EXPECT_EQ(lines[1],
              QStringLiteral("Line 1: \"N") + QString(19, QLatin1Char('o')) + QChar(0x2026)
                  + "\" is not an entry number from 1 to 128.");

    MessageCatalog::setLanguage(MessageCatalog::Language::Japanese);
    EXPECT_EQ(ListCsvFile::ImportText(ListCsvFile::ParseImport("1,A\r\n3,C\r\n\r\n4,D\r\n"), "").toStdString(),
              "ファイルは読み込まれませんでした:\n2行目の番号が 3 になっています。\n"
              "3行目が空行です。空行は受け付けません。3番を空にするには「3,」と書いてください。\n\n"
              "各行には、その行の番号（1行目は 1、2行目は 2、…）、カンマ、IDの順に書いてください。"
              "エクスポートされるファイルと同じ形式です。");
    EXPECT_EQ(ListCsvFile::ImportText(ListCsvFile::ParseImport("1,a*b\r\n"), "").toStdString(),
              "ファイルは読み込まれましたが、赤く表示されたIDはOKの前に直してください:\n1行目: 使えない文字があります: "
              "*\n\n最大 16 文字です（英字、数字、空白、- _ /）。\n\n"
              "ファイルは1行目で終わっています。2番から128番まではファイルになかったため、元のIDのままです。");
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
}

// A cause that shows on many lines is said once, with what to do: a file
// marked as UTF-8 but saved in Latin-1 (the first byte named as the letter it
// is there), semicolons as separators, lines numbered alike off their place
// (lines removed or added), IDs in quotation marks. A fault of its own on one
// line is still told by its line.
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
    const QByteArray bom = "\xEF\xBB\xBF";
    QByteArray latin1 = bom + "1,M\xdcLLER\r\n2,B\xc4R\r\n" + lines(126, 3);
    latin1.replace("\n3,S3\r", "\n3,\x81X\r");
    QByteArray quotedIds;
    for (int k = 1; k <= 128; ++k)
        quotedIds += QByteArray::number(k) + ", \"TANK FARM " + QByteArray::number(k) + "\"\r\n";
    QByteArray semicolons;
    for (int k = 1; k <= 128; ++k)
        semicolons += QByteArray::number(k) + ";ST-" + QByteArray::number(k) + "\r\n";
    struct Case {
        const char* name;
        QByteArray bytes;
        QString text;
    };
    const Case cases[] = {
        {"Latin-1 on many lines: once, by the first byte's letter", latin1,
         nothing + "Line 1 is not UTF-8 text: its byte 0xDC is \"\u00dc\" in Latin-1 (Windows-1252).\n\n" + utf8},
        {"Windows-1252's own letters", bom + "1,\x80\r\n",
         nothing + "Line 1 is not UTF-8 text: its byte 0x80 is \"\u20ac\" in Latin-1 (Windows-1252).\n\n" + utf8},
        {"a byte that is no letter there", bom + "1,\x81\r\n",
         nothing + "Line 1 is not UTF-8 text (byte 0x81).\n\n" + utf8},
        {"bytes that are no text and a line left out", bom + "1,\xe9\r\n3,B\r\n",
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
        {"semicolons on every line, once", semicolons,
         nothing
             + "The fields of the file are separated by semicolons, not by commas. Save the file with commas between "
               "the fields (comma-separated CSV), then import it again."},
        {"IDs in quotation marks after a blank", quotedIds,
         "The file was imported, but the entries marked red must be mended before OK:\n128 lines hold their IDs in "
         "quotation marks, the first of them line 1 ( \"TANK FARM 1\"), and an ID may not hold quotation marks. Save "
         "the "
         "file without quotation marks around the IDs, or mend them in the list.\n\n"
             + limit},
        {"one ID in quotation marks is told by its line", "1, \"TANK 1\"\r\n" + lines(127, 2),
         "The file was imported, but the entries marked red must be mended before OK:\nLine 1: These characters may "
         "not be used: \"\n\n"
             + limit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ListCsvFile::ImportText(ListCsvFile::ParseImport(c.bytes), "Station List").toStdString(),
                  c.text.toStdString());
    }

    MessageCatalog::setLanguage(MessageCatalog::Language::Japanese);
    EXPECT_EQ(
        ListCsvFile::ImportText(ListCsvFile::ParseImport(exportWithout(5, 5)), "").toStdString(),
        "ファイルは読み込まれませんでした:\n5行目以降、各行の番号がその位置より 1 つ大きくなっています（5行目の番号が "
        "6）。行が削除されたのかもしれません。IDを空にするには、行を残して「5,"
        "」のように番号とカンマだけを書いてください。");
    EXPECT_EQ(
        ListCsvFile::ImportText(ListCsvFile::ParseImport(bom + "1,M\xdcLLER\r\n"), "").toStdString(),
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
        {"a cut last line", lines(10) + "11,S",
         "Line 11 has no line end: the file ends in the middle of it, so its ID may be cut short, and the line was "
         "not taken. Entries 11 to 128 keep the IDs they had. If the line is whole, end it with Enter and import the "
         "file again.",
         true},
        {"a cut 128th line", lines(127) + "128,S",
         "Line 128 has no line end: the file ends in the middle of it, so its ID may be cut short, and the line was "
         "not taken. Entry 128 keeps the ID it had. If the line is whole, end it with Enter and import the file "
         "again.",
         true},
        {"more lines than entries", lines(130),
         "Station List: only the first 128 lines of the file were imported; the lines after them were ignored.", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ListCsvFile::ImportResult r = ListCsvFile::ParseImport(c.bytes);
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(ListCsvFile::ImportText(r, "Station List").toStdString(), c.text.toStdString());
        EXPECT_EQ(ListCsvFile::ImportWarns(r), c.warns);
    }
}
