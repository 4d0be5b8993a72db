#include "app/LogBox.h"

#include "common/MessageCatalog.h"
#include "graph/LongRgb.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QImage>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const std::uint32_t Green = LongRgb::make(0, 192, 0);
const std::uint32_t Red = LongRgb::make(255, 0, 0);
const std::uint32_t Blue = LongRgb::make(0, 0, 192);

// A box of the size it has on the download page, on the screen.
struct ShownBox {
    ShownBox()
    {
        box.resize(360, 233);
        box.show();
        QApplication::processEvents();
    }
    LogBox box;
};

struct Paragraph {
    QString text;
    QColor colour;
};

// The paragraphs of the box as the operator sees them, each with the colour
// of its first character (empty paragraphs have none).
QList<Paragraph> paragraphs(const LogBox& box)
{
    QList<Paragraph> all;
    for (QTextBlock block = box.document()->begin(); block.isValid(); block = block.next()) {
        const QList<QTextLayout::FormatRange> ranges = block.textFormats();
        const QColor colour = ranges.isEmpty() ? QColor() : ranges.first().format.foreground().color();
        all.append({block.text(), colour});
    }
    return all;
}

TEST(LogBoxTest, EachLineIsAParagraphInItsOwnColourAndEveryBreakStartsAnother)
{
    LogBox box;
    box.AppendLine(QStringLiteral("Interval Trend Download."), Green);
    box.AppendLine(QStringLiteral("Interval Trend Download Failed.\r\n"), Red);
    box.AppendLine(QStringLiteral("first\rsecond"), Blue);

    const QList<Paragraph> expected = {
        {QStringLiteral("Interval Trend Download."), LongRgb::toQColor(Green)},
        {QStringLiteral("Interval Trend Download Failed."), LongRgb::toQColor(Red)},
        {QString(), QColor()},
        {QStringLiteral("first"), LongRgb::toQColor(Blue)},
        {QStringLiteral("second"), LongRgb::toQColor(Blue)},
        {QString(), QColor()},
    };
    const QList<Paragraph> shown = paragraphs(box);
    ASSERT_EQ(shown.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shown[i].text, expected[i].text);
        EXPECT_EQ(shown[i].colour, expected[i].colour);
    }
    EXPECT_EQ(box.Text(), "Interval Trend Download.\r\nInterval Trend Download Failed.\r\n\r\nfirst\rsecond\r\n");
}

TEST(LogBoxTest, TheOperatorCanNeitherTypeNorUndoAndEmptyingClearsBoth)
{
    LogBox box;
    box.AppendLine(QStringLiteral("Connection Successful."), Blue);
    box.setFocus();
    QTest::keyClicks(&box, QStringLiteral("typed"));
    QTest::keyClick(&box, Qt::Key_Backspace);
    QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box.toPlainText(), "Connection Successful.\n");
    EXPECT_FALSE(box.document()->isUndoAvailable());

    box.Empty();
    EXPECT_TRUE(box.Lines().isEmpty());
    EXPECT_TRUE(box.toPlainText().isEmpty());
}

// The end of the last text line lies inside the viewport, the whole height
// of the line.
bool newestLineInView(const LogBox& box)
{
    QTextBlock last = box.document()->lastBlock();
    while (last.isValid() && last.text().isEmpty())
        last = last.previous();
    if (!last.isValid())
        return false;
    QTextCursor end(last);
    end.movePosition(QTextCursor::EndOfBlock);
    const QRect line = box.cursorRect(end);
    return line.top() >= 0 && line.bottom() < box.viewport()->height();
}

TEST(LogBoxTest, EveryNewLineBringsTheViewBackToTheNewestLine)
{
    ShownBox shown;
    LogBox& box = shown.box;
    for (int i = 0; i < 60; ++i)
        box.AppendLine(QStringLiteral("Alarm Events Download Complete. %1").arg(i), Green);
    EXPECT_GT(box.verticalScrollBar()->maximum(), 0);
    EXPECT_TRUE(newestLineInView(box));

    // The operator scrolls up to read; the next line is shown all the same.
    box.verticalScrollBar()->setValue(0);
    ASSERT_FALSE(newestLineInView(box));
    box.AppendLine(QStringLiteral("Power Events Download."), Green);
    EXPECT_TRUE(newestLineInView(box));

    // A selection the operator made gives way, as the next line follows the
    // last one from the end of the text.
    QTextCursor selection(box.document());
    selection.movePosition(QTextCursor::NextWord, QTextCursor::KeepAnchor);
    box.setTextCursor(selection);
    box.AppendLine(QStringLiteral("Power Events Update Database."), Green);
    EXPECT_FALSE(box.textCursor().hasSelection());
    EXPECT_EQ(box.textCursor().position(), box.document()->characterCount() - 1);
    EXPECT_TRUE(newestLineInView(box));
}

TEST(LogBoxTest, LongLinesWrapAtTheWidthOfTheBox)
{
    ShownBox shown;
    LogBox& box = shown.box;
    const QString words = QStringLiteral("MV-4820 Interval Trend Download Failed. ").repeated(4);
    const QString path = QStringLiteral("C:\\MV4820\\Data\\") + QStringLiteral("Folder").repeated(20);
    box.AppendLine(words, Red);
    box.AppendLine(path, Red);
    QApplication::processEvents();

    const qreal width = box.viewport()->width();
    for (QTextBlock block = box.document()->begin(); block.isValid() && !block.text().isEmpty(); block = block.next()) {
        SCOPED_TRACE(block.text().toStdString());
        const QTextLayout* layout = block.layout();
        EXPECT_GT(layout->lineCount(), 1);
        for (int i = 0; i < layout->lineCount(); ++i)
            EXPECT_LE(layout->lineAt(i).naturalTextWidth(), width + 0.5);
    }
}

// An identity is one word to the operator: the line that tells the other
// instrument's serial number never breaks one at its hyphen, at any width,
// at 9, 14 and 20 points, in both languages; what is kept and copied is the
// text as written.
TEST(LogBoxTest, AnIdentityIsNeverBrokenOverTwoLines)
{
    const QStringList identities{QStringLiteral("SN-B-000002"), QStringLiteral("SN-A-000001"),
                                 QStringLiteral("ST/NORTH-01")};
    const MessageCatalog::Language previous = MessageCatalog::language();
    for (const auto language : {MessageCatalog::Language::English, MessageCatalog::Language::Japanese}) {
        MessageCatalog::setLanguage(language);
        const QString line =
            modMain::LoadResText(21745, {identities[0], identities[1]}) + QLatin1Char(' ') + identities[2];
        for (const int points : {9, 14, 20}) {
            ShownBox shown;
            LogBox& box = shown.box;
            QFont font = box.font();
            font.setPointSize(points);
            box.setFont(font);
            box.AppendLine(line, Red);
            int broken = 0;
            for (int width = 120; width <= 640; width += 3) {
                SCOPED_TRACE(testing::Message() << points << " points, " << width << " pixels: " << line.toStdString());
                box.resize(width, 233);
                QApplication::processEvents();
                QStringList lines;
                for (QTextBlock block = box.document()->begin(); block.isValid(); block = block.next()) {
                    box.document()->documentLayout()->blockBoundingRect(block);
                    const QTextLayout* layout = block.layout();
                    for (int i = 0; i < layout->lineCount(); ++i) {
                        const QTextLine laid = layout->lineAt(i);
                        lines << block.text().mid(laid.textStart(), laid.textLength()).remove(QChar(0x2060));
                    }
                    broken += layout->lineCount() > 1 ? 1 : 0;
                }
                for (const QString& identity : identities) {
                    // One wider than the whole line can only be cut.
                    const qreal room = box.viewport()->width() - 2 * box.document()->documentMargin();
                    if (QFontMetricsF(box.font()).horizontalAdvance(identity + QLatin1Char(',')) > room)
                        continue;
                    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                            [&](const QString& one) { return one.contains(identity); }))
                        << identity.toStdString() << " in " << lines.join(" | ").toStdString();
                }
            }
            EXPECT_GT(broken, 0) << "the line never had to break";
            EXPECT_EQ(box.Text(), line + "\r\n");
            box.selectAll();
            box.copy();
            EXPECT_EQ(QApplication::clipboard()->text().toStdString(),
                      QString(line + "\n").replace("\r\n", "\n").toStdString());
        }
    }
    MessageCatalog::setLanguage(previous);
}

// A screen reader or a braille display meets the box as the operator sees
// it: the text without the joiners that keep identities whole, and every
// position counted in that text, whichever way it is asked or set.
TEST(LogBoxTest, AssistiveTechnologyGetsTheTextAsShown)
{
    ShownBox shown;
    LogBox& box = shown.box;
    box.AppendLine(QStringLiteral("Connection Successful."), Blue);
    box.AppendLine(QStringLiteral("Another instrument SN-B-000002 answered, not SN-A-000001 (ST/NORTH-01)."), Red);
    QApplication::processEvents();
    const QString text = QStringLiteral(
        "Connection Successful.\nAnother instrument SN-B-000002 answered, not SN-A-000001 (ST/NORTH-01).\n");
    ASSERT_TRUE(box.toPlainText().contains(QChar(0x2060))) << "the document keeps its joiners";

    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&box);
    ASSERT_NE(accessible, nullptr);
    QAccessibleTextInterface* reader = accessible->textInterface();
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Value), text);
    EXPECT_TRUE(accessible->state().readOnly);
    EXPECT_EQ(reader->characterCount(), text.size());
    EXPECT_EQ(reader->text(0, reader->characterCount()), text);
    int start = -1;
    int end = -1;
    const int identity = int(text.indexOf(QStringLiteral("SN-A-000001")));
    EXPECT_EQ(reader->textAtOffset(identity, QAccessible::LineBoundary, &start, &end),
              text.section(QLatin1Char('\n'), 1, 1) + QLatin1Char('\n'));

    // A selection made by its offsets is the identity in the box and in a
    // copy, and is read back at the same offsets.
    reader->setSelection(0, identity, identity + 11);
    EXPECT_EQ(box.textCursor().selectedText().remove(QChar(0x2060)), QStringLiteral("SN-A-000001"));
    reader->selection(0, &start, &end);
    EXPECT_EQ(start, identity);
    EXPECT_EQ(end, identity + 11);
    EXPECT_EQ(reader->cursorPosition(), identity + 11);

    // The caret set before the letter after a hyphen stands before it.
    const int letter = int(text.indexOf(QStringLiteral("A-000001")));
    reader->setCursorPosition(letter);
    EXPECT_EQ(box.document()->characterAt(box.textCursor().position()), QLatin1Char('A'));
    EXPECT_EQ(reader->cursorPosition(), letter);

    // A character's place on the screen and the character at a place agree,
    // and its attributes give the colour of its line.
    const QRect place = reader->characterRect(letter);
    ASSERT_FALSE(place.isEmpty());
    EXPECT_EQ(reader->offsetAtPoint(place.center()), letter);
    const QString attributes = reader->attributes(letter, &start, &end);
    EXPECT_TRUE(attributes.contains(QStringLiteral("rgb(255,0,0)"))) << attributes.toStdString();
    EXPECT_LE(start, letter);
    EXPECT_GT(end, letter);
}

bool screenShowsTheBox(LogBox& box)
{
    const auto picture = [](const QPixmap& pixmap) { return pixmap.toImage().convertToFormat(QImage::Format_RGB32); };
    return picture(box.screen()->grabWindow(box.winId())) == picture(box.grab());
}

// The view on the screen is repainted only where lines came in; it must
// show what a fresh drawing of the whole box shows, line after line, before
// and after the box starts to scroll.
TEST(LogBoxTest, TheScreenShowsTheWholeBoxAfterEveryLine)
{
    ShownBox shown;
    LogBox& box = shown.box;
    for (int i = 0; i < 24; ++i) {
        SCOPED_TRACE(i);
        const QString line = QStringLiteral("Snap Shot Data Download %1.").arg(i);
        box.AppendLine(i % 2 ? line + QStringLiteral("\r\n") : line, i % 3 ? Green : Red);
        QApplication::processEvents();
        EXPECT_TRUE(screenShowsTheBox(box));
    }
    EXPECT_GT(box.verticalScrollBar()->value(), 0);
}

} // namespace
