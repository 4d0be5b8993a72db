#pragma once
// Where the cursor's readout goes: its box beside the cursor line, inside
// the plot, clear of the event labels and counts drawn, with as many of the
// step's events as that leaves room for. Places and sizes in, place and
// lines out, in twips; nothing here draws.
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace ZetGraph {

// How the readout's lines measure, in twips: each line's width, the step
// from one line's top to the next and the height of a line's ink; and the
// last line of a readout whose events do not all fit, which counts those
// left out and says where they are read.
struct ReadoutStyle {
    std::function<double(const QString& line)> lineWidth;
    double lineStep = 0.0;
    double lineHeight = 0.0;
    std::function<QString(int leftOut)> moreLine;
};

// Where the readout may stand, in twips: inside the plot's border, which
// stays whole beside it.
struct ReadoutRoom {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
};

// Where a cursor's readout rests: on the lowest point of the step
// (`lowest`), beside the cursor line, at its right in the left half of the
// range, moved up or down by the operator's offset (twips).
struct ReadoutAnchor {
    double lowest = 0.0;
    double lineX = 0.0;
    bool leftHalf = true;
    double offset = 0.0;
    double gap = 0.0; // between the line and the readout
};

// The event labels and counts of the paint, which the readout keeps clear
// of: in order of their left edges (leftOfFirst), none wider than widest.
// The readout looks for them across its own width at every cursor step; so
// ordered, it finds them without a look at the others.
struct ReadoutObstacles {
    const std::vector<QRectF>& boxes;
    double widest = 0.0;
};

bool leftOfFirst(const QRectF& a, const QRectF& b);

// A readout's lines and where it goes: its head, the first `events` of the
// events listed, and when some are left out, a last line counting them.
struct ReadoutPlace {
    QStringList lines;
    QSizeF size;
    QPointF at;
    qsizetype events = 0; // of the listed events, how many it shows
};

// Above the lowest point where the readout fits there, else below it, and
// always inside the room, so that its time and values are never cut; then
// the nearest place up or down at its side of the line that covers no label
// or count, or else at the other side. As many of its events as the room's
// height holds under the head, with the line that counts the rest; where
// that covers a label or a count wherever it goes, the most events (the
// rest counted) that find a place clear of them; where none does, the first
// at its own place.
ReadoutPlace placeReadout(const ReadoutRoom& room, const ReadoutAnchor& anchor, const ReadoutObstacles& obstacles,
                          const QStringList& head, const QStringList& listed, const ReadoutStyle& style);

} // namespace ZetGraph
