// The station and user ID lists: the ID rule, the list file both ways and
// the grid model's marks.
#include "instrument/IdLists.h"
#include "instrument/IdListDelegate.h"
#include "instrument/IdListModel.h"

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
    for (int i = 0; i < ListCsvFile::Entries; ++i)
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
        EXPECT_EQ(ListCsvFile::IsValidId(id), c.valid) << c.id;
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

TEST(IdListModelTest, FillPaintsNothingEditAndImportPaint)
{
    IdListModel model;
    QStringList ids = freshStationList();
    ids[3] = "BAD.ID"; // an instrument's entry that breaks the rule is shown unpainted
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
    // Every cell is painted after an import; the instrument's own entry
    // stays white whatever its letters.
    EXPECT_EQ(model.MarkAt(3), IdListModel::Mark::Valid);
    EXPECT_EQ(model.Id(4), ids[4]);
    EXPECT_EQ(model.MarkAt(4), IdListModel::Mark::Valid);
    EXPECT_FALSE(model.Valid());

    // The rule binds an entry once it changes, and no longer once it is the
    // instrument's again.
    model.setData(model.index(3, 1), "BAD.IE", Qt::EditRole);
    EXPECT_EQ(model.MarkAt(3), IdListModel::Mark::Invalid);
    model.setData(model.index(3, 1), "BAD.ID", Qt::EditRole);
    EXPECT_EQ(model.MarkAt(3), IdListModel::Mark::Valid);
    EXPECT_EQ(model.HeldId(3), "BAD.ID");
}

// An editor opened on an entry the instrument holds with letters the typing
// rule refuses shows it as it is and gives it back unchanged; keys that only
// remove pass, a refused character is still refused.
TEST(IdListModelTest, TheEditorKeepsAnInstrumentsEntryAsItIs)
{
    const QString muehle = QString::fromLatin1("M\xdcHLE-5");
    IdListModel model;
    QStringList ids = freshStationList();
    ids[5] = muehle;
    model.Fill(ids);
    IdListDelegate delegate;
    auto parent = std::make_unique<QWidget>();
    const QModelIndex cell = model.index(5, 1);
    auto* box = qobject_cast<QLineEdit*>(delegate.createEditor(parent.get(), QStyleOptionViewItem(), cell));
    ASSERT_NE(box, nullptr);
    delegate.setEditorData(box, cell);
    EXPECT_EQ(box->text(), muehle);
    delegate.setModelData(box, &model, cell);
    EXPECT_EQ(model.Id(5), muehle);
    EXPECT_EQ(model.MarkAt(5), IdListModel::Mark::Valid);

    box->end(false);
    QTest::keyClicks(box, ".");
    EXPECT_EQ(box->text(), muehle);
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(box->text(), muehle.left(6));
    QTest::keyClicks(box, "6");
    EXPECT_EQ(box->text(), muehle.left(6) + "6");
    delegate.setModelData(box, &model, cell);
    EXPECT_EQ(model.MarkAt(5), IdListModel::Mark::Invalid); // changed: the rule binds it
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
        const QString limit = modMain::LoadResText(21763, {ListCsvFile::IdWidth});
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
        EXPECT_EQ(ListCsvFile::IdFault(c.id).toStdString(), why.toStdString());
        EXPECT_EQ(model.index(1, 1).data(Qt::ToolTipRole).toString().toStdString(),
                  (why + QLatin1Char('\n') + ListCsvFile::LimitText()).toStdString());
        EXPECT_EQ(model.index(1, 1).data(Qt::AccessibleDescriptionRole), model.index(1, 1).data(Qt::ToolTipRole));
        const QString entry = c.language == MessageCatalog::Language::English ? "No. 2: " : "2番: ";
        EXPECT_EQ(model.Faults(), QStringList{entry + why});
    }
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
}
