// The operator's entries in a grid: a refused entry keeps its editor open
// with the typed text; an accepted one closes it and shows the value.
#include "app/FlexGrid.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class FlexGridEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid.model().setRows(2);
        grid.model().setCols(2);
        grid.setTextMatrix(1, 1, QStringLiteral("10"));
        FlexGridModel::EditHooks hooks;
        // Digits only, as the set-point checks refuse text that is no number;
        // the cell is coloured anew meanwhile, as the option page does.
        // An empty entry is refused with a text of the check's own.
        hooks.validateEdit = [this](int row, int col, QString& text) {
            bool number = false;
            text.toInt(&number);
            grid.model().setCellBackColorAt(row, col, number ? 0xFFFFFFu : 0x0000FFu);
            if (text.isEmpty())
                text = QStringLiteral("-----");
            return number;
        };
        grid.model().setEditHooks(std::move(hooks));
        grid.setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
        grid.resize(300, 200);
        grid.show();
        QApplication::processEvents();
    }

    // The view keeps the open editor of a cell as its index widget.
    bool editing() const { return grid.indexWidget(grid.model().index(1, 1)) != nullptr; }

    // Opens the editor of (1, 1), types `text` and presses `key`.
    QLineEdit* enter(const QString& text, Qt::Key key)
    {
        const QModelIndex index = grid.model().index(1, 1);
        grid.setCurrentIndex(index);
        if (!editing())
            grid.edit(index);
        auto* editor = grid.findChild<QLineEdit*>();
        if (!editor)
            return nullptr;
        editor->setText(text);
        QTest::keyClick(editor, key);
        QApplication::processEvents();
        return editor;
    }

    FlexGrid grid;
};

TEST_F(FlexGridEditTest, RefusedEntryKeepsItsEditorWithTheTypedText)
{
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Tab}) {
        SCOPED_TRACE(int(key));
        QLineEdit* editor = enter(QStringLiteral("abc"), key);
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(editing());
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(editor->text(), QStringLiteral("abc"));
        EXPECT_EQ(grid.TextMatrix(1, 1), QStringLiteral("10")) << "a refused entry changes nothing";
        EXPECT_EQ(grid.currentIndex(), grid.model().index(1, 1)) << "the cell is not left";
    }
    // Corrected, it is taken and the editor goes.
    enter(QStringLiteral("42"), Qt::Key_Return);
    EXPECT_FALSE(editing());
    EXPECT_EQ(grid.TextMatrix(1, 1), QStringLiteral("42"));
}

TEST_F(FlexGridEditTest, RefusedEntryShowsTheTextTheCheckAnsweredWith)
{
    struct Case {
        const char* typed;
        const char* shown;
    } const cases[] = {
        {"", "-----"},
        {"x", "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        QLineEdit* editor = enter(QString::fromLatin1(c.typed), Qt::Key_Return);
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(editing());
        EXPECT_EQ(editor->text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(grid.TextMatrix(1, 1), QStringLiteral("10"));
    }
}

TEST_F(FlexGridEditTest, EscapeAfterARefusalLeavesTheCellAsItWas)
{
    QLineEdit* editor = enter(QStringLiteral("abc"), Qt::Key_Return);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editing());
    QTest::keyClick(editor, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(editing());
    EXPECT_EQ(grid.TextMatrix(1, 1), QStringLiteral("10"));
}

} // namespace
