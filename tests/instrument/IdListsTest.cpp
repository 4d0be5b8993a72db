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
    const IdLists::ImportResult back = IdLists::ParseImport(IdLists::ExportText(ids));
    ASSERT_TRUE(back.ok());
    ASSERT_EQ(back.ids.size(), 128);
    // An empty ID is written as "128," and reads back as a line of one field.
    EXPECT_EQ(back.ids, ids);
}

TEST(IdListFile, ImportTable)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        IdLists::ImportError error;
        QStringList ids;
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
        {"numbers are not used", "9,TANK-01\r\n1,TANK-02\r\n", IdLists::ImportError::None, {"TANK-01", "TANK-02"}},
        {"further fields joined by commas", "5,AB,CD\r\n", IdLists::ImportError::None, {"AB,CD"}},
        {"tabs as commas", "5\tAB\tCD\r\n", IdLists::ImportError::None, {"AB,CD"}},
        {"run of separators is one", "3,,TANK-02\r\n3,\t,X\r\n", IdLists::ImportError::None, {"TANK-02", "X"}},
        {"number alone gives empty ID", "4\r\n", IdLists::ImportError::None, {""}},
        {"empty line gives empty ID", "1,A\r\n\r\n3,C\r\n", IdLists::ImportError::None, {"A", "", "C"}},
        {"blanks stay", "1, A B \r\n", IdLists::ImportError::None, {" A B "}},
        {"LF-only ends", "1,A\n2,B\n", IdLists::ImportError::None, {"A", "B"}},
        {"CR-only ends", "1,A\r2,B\r", IdLists::ImportError::None, {"A", "B"}},
        {"last line without end", "1,A\r\n2,B", IdLists::ImportError::None, {"A", "B"}},
        {"short file", "1,A\r\n", IdLists::ImportError::None, {"A"}},
        {"empty file", "", IdLists::ImportError::None, {}},
        {"non-ASCII bytes kept as characters",
         "1,T\xe9ST\r\n",
         IdLists::ImportError::None,
         {QString::fromLatin1("T\xe9ST")}},
        {"128 lines", lines128, IdLists::ImportError::None, first128},
        {"130 lines: the first 128 are read", lines130, IdLists::ImportError::None, first128, true},
        {"128 lines and empty ones at the end", lines128 + "\r\n\r\n", IdLists::ImportError::None, first128},
        {"empty lines at the end are no entries", "1,A\r\n\r\n\n", IdLists::ImportError::None, {"A"}},
        {"128 lines, empty ones, then text", lines128 + "\r\n9,X", IdLists::ImportError::None, first128, true},
        {"a line after the 128th is never checked", longLine129, IdLists::ImportError::None, first128, true},
        {"the file goes on after the bytes read", lines128, IdLists::ImportError::None, first128, true, true},
        {"the file goes on: empty lines read are lines",
         "1,A\r\n\r\n",
         IdLists::ImportError::None,
         {"A", ""},
         true,
         true},
        {"over-long line", "1," + QByteArray(300, 'A') + "\r\n", IdLists::ImportError::LineTooLong, {}},
        {"50 fields", fiftyFields, IdLists::ImportError::None, {QStringList(49, "F").join(',')}},
        {"51 fields", fiftyOneFields, IdLists::ImportError::TooManyFields, {}},
        // The number field: a whole number from 1 to 128; the line's place
        // still decides its entry.
        {"a number that is not one", "1,A\r\n2,B\r\n3,C\r\n4,D\r\nx,E\r\n", IdLists::ImportError::NotANumber, {}},
        {"number 0", "0,A\r\n", IdLists::ImportError::NotANumber, {}},
        {"number past the last entry", "129,A\r\n", IdLists::ImportError::NotANumber, {}},
        {"a huge number", "99999999999999999999,A\r\n", IdLists::ImportError::NotANumber, {}},
        {"a signed number", "+5,A\r\n", IdLists::ImportError::NotANumber, {}},
        {"a decimal number", "1.5,A\r\n", IdLists::ImportError::NotANumber, {}},
        {"no number before the ID", ",TANK\r\n", IdLists::ImportError::NotANumber, {}},
        {"blanks around the number", " 7 ,A\r\n007,B\r\n", IdLists::ImportError::None, {"A", "B"}},
        {"the same number twice: by place", "1,A\r\n1,B\r\n", IdLists::ImportError::None, {"A", "B"}},
        {"a separator-only line is empty", "1,A\r\n,\t,\r\n", IdLists::ImportError::None, {"A", ""}},
        {"byte order mark",
         "\xEF\xBB\xBF"
         "1,A\r\n2,B\r\n",
         IdLists::ImportError::None,
         {"A", "B"}},
    };
    for (const Case& c : cases) {
        const IdLists::ImportResult r = IdLists::ParseImport(c.bytes, c.fileGoesOn);
        EXPECT_EQ(r.error, c.error) << c.name;
        if (c.error == IdLists::ImportError::None)
            EXPECT_EQ(r.ids, c.ids) << c.name;
        else
            EXPECT_TRUE(r.ids.isEmpty()) << c.name;
        EXPECT_EQ(r.linesIgnored, c.ignored) << c.name;
    }
}

TEST(IdListFile, RefusalNamesTheLine)
{
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
    const IdLists::ImportResult r = IdLists::ParseImport("1,A\r\n2," + QByteArray(300, 'B') + "\r\n");
    EXPECT_EQ(r.line, 2);
    EXPECT_EQ(IdLists::ImportErrorText(r).toStdString(), "The file was not imported:\nLine 2 is too long.");
}

// Every refused line is named with its reason, so one look at the box
// tells what to mend; a file of nothing but faults gives a box of a few
// lines and how many more.
TEST(IdListFile, RefusalNamesEachLineAndStaysShort)
{
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
    IdLists::ImportResult r = IdLists::ParseImport("1,A\r\n2,B\r\n3,C\r\n4,D\r\nx,E\r\n6,F\r\n7" + QByteArray(60, ',')
                                                   + "\r\n129,H\r\n" + QByteArray(300, 'Z') + "\r\n");
    EXPECT_EQ(r.line, 5);
    EXPECT_EQ(IdLists::ImportErrorText(r).toStdString(),
              "The file was not imported:\n"
              "Line 5: \"x\" is not an entry number from 1 to 128.\n"
              "Line 8: \"129\" is not an entry number from 1 to 128.\n"
              "Line 9 is too long.");

    QByteArray bad;
    for (int k = 1; k <= 128; ++k)
        bad += "N" + QByteArray(40, 'o') + "\x01,ID\r\n";
    r = IdLists::ParseImport(bad);
    ASSERT_EQ(r.faults.size(), 128);
    const QString text = IdLists::ImportErrorText(r);
    EXPECT_EQ(text.count(QLatin1Char('\n')), 1 + IdLists::MaxListed);
    EXPECT_TRUE(text.endsWith(QStringLiteral("\nand 120 more."))) << text.toStdString();
    // A long or unprintable number field is named, not reprinted.
    EXPECT_TRUE(text.contains(QStringLiteral("Line 1: \"N") + QString(19, QLatin1Char('o')) + QChar(0x2026) + "\""))
        << text.toStdString();

    MessageCatalog::setLanguage(MessageCatalog::Language::Japanese);
    r = IdLists::ParseImport("x,E\r\n");
    EXPECT_EQ(IdLists::ImportErrorText(r).toStdString(),
              "ファイルは読み込まれませんでした:\n1行目: 「x」は1から128までの番号ではありません。");
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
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
