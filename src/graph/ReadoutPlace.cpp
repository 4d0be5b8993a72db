#include "graph/ReadoutPlace.h"

#include "graph/EventLabelPlaces.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace ZetGraph {

namespace {

// The top nearest `own` at which a box `height` high covers none of the
// spans (top, bottom), inside [least, most + height]; own itself when free.
std::optional<double> nearestFreeTop(std::vector<std::pair<double, double>>& spans, double own, double height,
                                     double least, double most)
{
    std::sort(spans.begin(), spans.end());
    const auto covers = [&spans, height](double top) {
        for (const auto& [spanTop, spanBottom] : spans)
            if (spanTop < top + height && spanBottom > top)
                return true;
        return false;
    };
    if (!covers(own))
        return own;
    std::optional<double> best;
    const auto consider = [&](double gapTop, double gapBottom) {
        if (gapBottom - gapTop < height)
            return;
        const double top = std::clamp(own, gapTop, gapBottom - height);
        if (!best || std::fabs(top - own) < std::fabs(*best - own))
            best = top;
    };
    double freeFrom = least;
    for (const auto& [spanTop, spanBottom] : spans) {
        consider(freeFrom, std::min(spanTop, most + height));
        freeFrom = std::max(freeFrom, spanBottom);
    }
    consider(freeFrom, most + height);
    return best;
}

// The start of a box `size` long inside [least, most]: `wanted`, moved in as
// far as needed; `least` where the box is longer than the room.
double startInside(double wanted, double size, double least, double most)
{
    return std::max(least, std::min(wanted, most - size));
}

// The top nearest `own` (inside the room) at which a box at `left` covers
// no event label and no count, and keeps a screen pixel's room above and
// below them (the readout's last line would otherwise run into the label
// row under it); none when every top covers one.
std::optional<double> freeTopAt(const ReadoutObstacles& obstacles, const ReadoutRoom& room, double left,
                                const QSizeF& size, double own)
{
    std::vector<std::pair<double, double>> spans;
    const std::vector<QRectF>& boxes = obstacles.boxes;
    const QRectF from(left - obstacles.widest, 0.0, 0.0, 0.0);
    for (auto box = std::lower_bound(boxes.begin(), boxes.end(), from, leftOfFirst);
         box != boxes.end() && box->left() < left + size.width(); ++box)
        if (box->right() > left)
            spans.emplace_back(box->top() - LabelInset, box->bottom() + LabelInset);
    if (room.bottom - room.top < size.height())
        return spans.empty() ? std::optional<double>(room.top) : std::nullopt;
    return nearestFreeTop(spans, own, size.height(), room.top, room.bottom - size.height());
}

double readoutHeight(const ReadoutStyle& style, qsizetype lines)
{
    return lines > 0 ? static_cast<double>(lines - 1) * style.lineStep + style.lineHeight : 0.0;
}

// The most lines a readout `height` high holds.
qsizetype linesWithin(const ReadoutStyle& style, double height, qsizetype most)
{
    if (!(height >= style.lineHeight))
        return 0;
    if (!(style.lineStep > 0.0))
        return most;
    const double lines = std::floor((height - style.lineHeight) / style.lineStep) + 1.0;
    return lines >= static_cast<double>(most) ? most : static_cast<qsizetype>(lines);
}

// A readout's lines and the size of its box: its head, the first `events`
// of the events it lists, and when some are left out, a last line that
// counts them and says where they are read.
ReadoutPlace readoutBox(const QStringList& head, const QStringList& listed, qsizetype events, const ReadoutStyle& style)
{
    ReadoutPlace box{head, QSizeF(), QPointF(), events};
    box.lines.reserve(head.size() + events + 1);
    for (qsizetype k = 0; k < events; ++k)
        box.lines.push_back(listed[k]);
    if (events < listed.size() && style.moreLine)
        box.lines.push_back(style.moreLine(static_cast<int>(listed.size() - events)));
    double widest = 0.0;
    if (style.lineWidth)
        for (const QString& line : box.lines)
            widest = std::max(widest, style.lineWidth(line));
    box.size = QSizeF(widest, readoutHeight(style, box.lines.size()));
    return box;
}

// A readout's own place, and the nearest place clear of the labels and
// counts, where there is one.
struct ReadoutSpot {
    QPointF own;
    std::optional<QPointF> free;
};

ReadoutSpot readoutSpot(const ReadoutObstacles& obstacles, const ReadoutRoom& room, const ReadoutAnchor& anchor,
                        const QSizeF& size)
{
    const double above = anchor.lowest - size.height();
    const double natural = above >= room.top || anchor.lowest + size.height() > room.bottom ? above : anchor.lowest;
    const double top = startInside(natural + anchor.offset, size.height(), room.top, room.bottom);
    const double rightOfLine = anchor.lineX + anchor.gap;
    const double leftOfLine = anchor.lineX - size.width() - anchor.gap;
    const double left = startInside(anchor.leftHalf ? rightOfLine : leftOfLine, size.width(), room.left, room.right);
    ReadoutSpot spot{QPointF(left, top), std::nullopt};
    if (const std::optional<double> free = freeTopAt(obstacles, room, left, size, top)) {
        spot.free = QPointF(left, *free);
        return spot;
    }
    const double other = anchor.leftHalf ? leftOfLine : rightOfLine;
    if (other >= room.left && other + size.width() <= room.right)
        if (const std::optional<double> free = freeTopAt(obstacles, room, other, size, top))
            spot.free = QPointF(other, *free);
    return spot;
}

} // namespace

bool leftOfFirst(const QRectF& a, const QRectF& b)
{
    return a.left() < b.left();
}

ReadoutPlace placeReadout(const ReadoutRoom& room, const ReadoutAnchor& anchor, const ReadoutObstacles& obstacles,
                          const QStringList& head, const QStringList& listed, const ReadoutStyle& style)
{
    qsizetype events = listed.size();
    const qsizetype lines = linesWithin(style, room.bottom - room.top, head.size() + listed.size());
    if (head.size() + listed.size() > lines)
        events = std::clamp<qsizetype>(lines - head.size() - 1, 0, listed.size());
    ReadoutPlace box = readoutBox(head, listed, events, style);
    const ReadoutSpot spot = readoutSpot(obstacles, room, anchor, box.size);
    if (spot.free) {
        box.at = *spot.free;
        return box;
    }
    // A place clear for some events is clear for fewer: the most are
    // looked for by halves.
    std::optional<ReadoutPlace> best;
    qsizetype fewest = 0;
    qsizetype most = events - 1;
    while (fewest <= most) {
        const qsizetype tried = fewest + (most - fewest) / 2;
        ReadoutPlace smaller = readoutBox(head, listed, tried, style);
        const ReadoutSpot found = readoutSpot(obstacles, room, anchor, smaller.size);
        if (found.free) {
            smaller.at = *found.free;
            best = std::move(smaller);
            fewest = tried + 1;
        } else {
            most = tried - 1;
        }
    }
    if (best)
        return std::move(*best);
    box.at = spot.own;
    return box;
}

} // namespace ZetGraph
