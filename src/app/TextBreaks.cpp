/*
 * Breaks cell texts at their blanks and draws the result. linesOf() alone decides where a text
 * breaks; Lines() uses it for drawing and NarrowestRoom() for finding a width, so the two agree.
 * Delegate::paint() asks its rule for each cell it may have to break, leaves texts of one line to
 * the base class, and otherwise has the style draw the cell without its text and puts the lines on
 * top.
 */
#include "app/TextBreaks.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace TextBreaks {

namespace {

QStringList linesOf(const QString& text, const TextMeasure::Room& measure, double room, CellBreak rule)
{
    if (rule == CellBreak::Never || measure.width(text) <= room)
        return {text};
    QStringList lines;
    QString line;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        // An empty line takes its word however wide, so no blank line comes before a long word.
        // With words of 30, a blank of 5 and a room of 70, two words make 65 and stay together; a
        // third would make 100 and begins the next line.
        if (line.isEmpty() || measure.width(longer) <= room) {
            line = longer;
            continue;
        }
        lines << line;
        line = word;
    }
    // A text of nothing but blanks has no words and still gives one line, an empty one.
    if (!line.isEmpty() || lines.isEmpty())
        lines << line;
    return lines;
}
} // namespace

double Width(const QString& text, const QFont& font)
{
    // The style lays a cell's text out in a QTextLayout and takes the room
    // its line needs, not the advance font metrics give.
    return TextMeasure::Room(font).width(text);
}

double LaidOutWidth(const QString& text, const QFont& font)
{
    return TextMeasure::LaidOutRoom(text, font);
}

QStringList Lines(const QString& text, const QFont& font, double room, CellBreak rule)
{
    return linesOf(text, TextMeasure::Room(font), room, rule);
}

int Height(int lines, const QFontMetricsF& metrics)
{
    // No lines count as one. With a line spacing of 15 and a height of 14, three lines take 2 * 15
    // + 14 = 44 pixels.
    const int count = std::max(1, lines);
    return int(std::ceil((count - 1) * metrics.lineSpacing() + metrics.height()));
}

int NarrowestRoom(const QString& text, const QFont& font, int maxLines, CellBreak rule)
{
    const TextMeasure::Room measure(font);
    const int whole = int(std::ceil(measure.width(text)));
    if (rule == CellBreak::Never || maxLines <= 1)
        return whole;
    // No narrower than its widest word, which never breaks.
    int low = 0;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        low = std::max(low, int(std::ceil(measure.width(word))));
    int high = whole;
    // Halving works because more room never takes more lines, and high is a room that fits from
    // the start (the whole text on one line). From 40 and 100 it tries 70: if the text fits, high
    // becomes 70, otherwise low becomes 71.
    while (low < high) {
        const int room = (low + high) / 2;
        if (linesOf(text, measure, room, rule).size() <= maxLines)
            high = room;
        else
            low = room + 1;
    }
    return low;
}

int TextMargin(const QWidget* view)
{
    const QStyle* style = view ? view->style() : QApplication::style();
    return style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
}

Delegate::Delegate(RuleOf rule, QObject* parent) : QStyledItemDelegate(parent), rule_(std::move(rule)) {}

void Delegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const QWidget* view = opt.widget;
    QStyle* style = view ? view->style() : QApplication::style();
    const int margin = TextMargin(view);
    const QRect room = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, view).adjusted(margin, 0, -margin, 0);
    const QFontMetricsF metrics(opt.font);
    const CellBreak rule = rule_ ? rule_(index) : CellBreak::Never;
    // The list stays empty for a view that doesn't wrap or a cell without text, and such a cell is
    // drawn the plain way below.
    const QStringList lines = (opt.features & QStyleOptionViewItem::WrapText) && !opt.text.isEmpty()
        ? Lines(opt.text, opt.font, room.width(), rule)
        : QStringList{};
    if (lines.size() < 2) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // Emptied only now, since the text's rectangle and its lines were worked out from it; the
    // style still draws the background, selection and icon.
    opt.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, view);
    const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
        : (opt.state & QStyle::State_Active)                                ? QPalette::Normal
                                                                            : QPalette::Inactive;
    painter->save();
    painter->setFont(opt.font);
    painter->setPen(
        opt.palette.color(group, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
    const int height = Height(int(lines.size()), metrics);
    // The block of lines stands in the cell as one line would.
    const QRect block = QStyle::alignedRect(opt.direction, opt.displayAlignment & Qt::AlignVertical_Mask,
                                            QSize(room.width(), height), room);
    const Qt::Alignment across = opt.displayAlignment & Qt::AlignHorizontal_Mask;
    for (int i = 0; i < lines.size(); ++i) {
        // Steps by the same line spacing Height() counts with, so the last line ends where the
        // block does.
        const QRectF line(block.left(), block.top() + i * metrics.lineSpacing(), block.width(), metrics.height());
        painter->drawText(line, int(across | Qt::AlignTop | Qt::TextSingleLine), lines[i]);
    }
    painter->restore();
}

} // namespace TextBreaks
