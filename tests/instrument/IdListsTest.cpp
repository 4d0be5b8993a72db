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
    EXPECT_EQ(IdLists::ImportErrorText(r), "Line 2 is too long.");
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
        EXPECT_EQ(model.index(1, 1).data(Qt::ToolTipRole).toString(), limit);
        EXPECT_EQ(model.index(1, 1).data(Qt::AccessibleDescriptionRole).toString(), limit);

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
