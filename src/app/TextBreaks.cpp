#include "app/TextBreaks.h"

#include <QApplication>
#include <QHash>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace TextBreaks {

namespace {
// Wider than any text a cell holds, and within the layout's fixed-point range.
constexpr double UnboundedRoom = 1.0e6;

double laidOutWidth(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::ManualWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    double width = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Not broken: any room lays the whole line out.
        line.setLineWidth(UnboundedRoom);
        width = std::max(width, line.naturalTextWidth());
    }
    layout.endLayout();
    return width;
}

// One face's measure of the texts of a cell.
class Measure {
public:
    explicit Measure(const QFont& font) : font_(font), metrics_(font) {}

    double width(const QString& text) const
    {
        // A laid-out line is as wide as its advance and the part of its last
        // glyph that reaches past it. Where the last letter is a plain one
        // of a Latin face (or a digit or a sign), that part is the letter's
        // own negative right bearing, which the metrics give at a fraction
        // of a layout's cost; anything else is laid out.
        // The narrowest room of a text tries the same lines at several
        // widths: each is measured once.
        auto known = widths_.constFind(text);
        if (known != widths_.constEnd())
            return *known;
        const QChar last = text.isEmpty() ? QChar() : text.back();
        const bool plain = !text.isEmpty() && !last.isSpace() && !last.isSurrogate()
            && (last.script() == QChar::Script_Latin || last.script() == QChar::Script_Common);
        const double width = plain ? metrics_.horizontalAdvance(text) + std::max(0.0, -metrics_.rightBearing(last))
                                   : laidOutWidth(text, font_);
        widths_.insert(text, width);
        return width;
    }

private:
    QFont font_;
    QFontMetricsF metrics_;
    mutable QHash<QString, double> widths_;
};

QStringList linesOf(const QString& text, const Measure& measure, double room, CellBreak rule)
{
    if (rule == CellBreak::Never || measure.width(text) <= room)
        return {text};
    QStringList lines;
    QString line;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (line.isEmpty() || measure.width(longer) <= room) {
            line = longer;
            continue;
        }
        lines << line;
        line = word;
    }
    if (!line.isEmpty() || lines.isEmpty())
        lines << line;
    return lines;
}
} // namespace

double Width(const QString& text, const QFont& font)
{
    // The style lays a cell's text out in a QTextLayout and takes the room
    // its line needs, not the advance font metrics give.
    return Measure(font).width(text);
}

double LaidOutWidth(const QString& text, const QFont& font)
{
    return laidOutWidth(text, font);
}

QStringList Lines(const QString& text, const QFont& font, double room, CellBreak rule)
{
    return linesOf(text, Measure(font), room, rule);
}

int Height(int lines, const QFontMetricsF& metrics)
{
    const int count = std::max(1, lines);
    return int(std::ceil((count - 1) * metrics.lineSpacing() + metrics.height()));
}

int NarrowestRoom(const QString& text, const QFont& font, int maxLines, CellBreak rule)
{
    const Measure measure(font);
    const int whole = int(std::ceil(measure.width(text)));
    if (rule == CellBreak::Never || maxLines <= 1)
        return whole;
    // No narrower than its widest word, which never breaks.
    int low = 0;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        low = std::max(low, int(std::ceil(measure.width(word))));
    int high = whole;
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
    const QStringList lines = (opt.features & QStyleOptionViewItem::WrapText) && !opt.text.isEmpty()
        ? Lines(opt.text, opt.font, room.width(), rule)
        : QStringList{};
    if (lines.size() < 2) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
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
        const QRectF line(block.left(), block.top() + i * metrics.lineSpacing(), block.width(), metrics.height());
        painter->drawText(line, int(across | Qt::AlignTop | Qt::TextSingleLine), lines[i]);
    }
    painter->restore();
}

} // namespace TextBreaks
