#pragma once
// How the tables break a cell's text onto more lines: the data page's list
// and the grids lay their rows out and draw their texts by these functions
// alone, so a row is as high as the lines drawn in it. An identity (a log's
// name, a serial number, a station or user ID) is never broken: an operator
// would read "OPERATOR-0" and "1" as two users. A date breaks at its blank,
// before its time, and a heading between its words; nothing breaks inside a
// word.
#include "app/CellBreak.h"
#include "graph/TextMeasure.h"

#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>

#include <functional>

class QPainter;
class QRect;
class QWidget;

namespace TextBreaks {

// The width of `text` on one line as the style lays out a cell's text: the
// room a widget needs to show it whole (TextMeasure::Room), its advance and
// the part of its last letter that reaches past it (a "t" or a "W" of some
// faces at some sizes), which the style makes room for too.
double Width(const QString& text, const QFont& font);
// The same, always by laying the text out as the style does.
double LaidOutWidth(const QString& text, const QFont& font);

// The lines `text` takes in `room` pixels: a line takes words while they fit,
// the next word beginning the next line; a word wider than the room stands
// on a line of its own, whole. Never: the text as it stands, one line.
QStringList Lines(const QString& text, const QFont& font, double room, CellBreak rule);

// The height of `lines` lines of the font: its line spacing each, and the
// last line its height.
int Height(int lines, const QFontMetricsF& metrics);

// The narrowest room (whole pixels) in which `text` takes no more than
// `maxLines` lines; its width on one line for Never.
int NarrowestRoom(const QString& text, const QFont& font, int maxLines, CellBreak rule);

// Space the item views keep on either side of a cell's text.
int TextMargin(const QWidget* view);

// Draws an item view's cells as the style does, except a text wider than its
// room in a cell that may break and whose view wraps: its lines, as Lines()
// gives them, one under the other.
class Delegate : public QStyledItemDelegate {
public:
    using RuleOf = std::function<CellBreak(const QModelIndex&)>;

    Delegate(RuleOf rule, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    RuleOf rule_;
};

} // namespace TextBreaks
