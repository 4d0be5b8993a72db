// Where the cursor's readout goes, straight from its wished place, the
// labels drawn and its lines' sizes: no drawing.
#include "graph/ReadoutPlace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace ZetGraph;

namespace {

// Places are computed in floating point, so positions and sizes are compared within a hundredth of
// a twip instead of for equality.
constexpr double TwipTolerance = 0.01;

// Every line 1000 twips wide and 100 high, a line every 150: a readout of n
// lines is 150 n - 50 high.
ReadoutStyle lines1000()
{
    ReadoutStyle style;
    // The text is ignored, so head, event and counting lines are equally wide and a box is 1000
    // wide whatever it lists.
    style.lineWidth = [](const QString&) { return 1000.0; };
    // The step exceeds the line height, leaving 50 between lines; the last line adds only its
    // height, so two lines take 150 + 100 = 250.
    style.lineStep = 150.0;
    style.lineHeight = 100.0;
    style.moreLine = [](int leftOut) { return QStringLiteral("~%1 more: see the table").arg(leftOut); };
    return style;
}

// Numbering starts at 1, so the last line's number tells how many were kept: "head2" closes a
// readout of two head lines without events. A count of 0 gives an empty list.
QStringList numbered(const QString& stem, int count)
{
    QStringList lines;
    for (int k = 1; k <= count; ++k)
        lines.push_back(stem + QString::number(k));
    return lines;
}

// One row of the table: the room, the wished anchor and the labels go in; the top left corner, the
// number of events listed and the last line are expected back.
struct Case {
    const char* what;
    ReadoutRoom room;
    ReadoutAnchor wished;
    std::vector<QRectF> labels;
    int headLines;
    int listedEvents;
    QPointF at;
    // Counts event lines only, not the line that counts the rest: 30 events with 17 shown end in
    // "~13 more".
    qsizetype shown;
    QString lastLine;
    // Set to false only where labels fill the whole room, as no place could then pass the overlap
    // check.
    bool clearOfLabels = true;
};

// From 15 to 3000 there are 2985 twips, enough for 20 lines (2950) but not 21 (3100). With two
// head lines and the counting line, 17 events remain.
const ReadoutRoom Plot{15.0, 15.0, 10000.0, 3000.0};
// The step's lowest point at 2000, the cursor line at 3000, 30 twips from
// the readout.
constexpr ReadoutAnchor Middle{2000.0, 3000.0, true, 0.0, 30.0};

// Works on its own copy, so Middle stays as it is for the other cases; the 30 twips between line
// and readout carry over.
ReadoutAnchor moved(ReadoutAnchor anchor, double lowest, double lineX, bool leftHalf, double offset)
{
    anchor.lowest = lowest;
    anchor.lineX = lineX;
    anchor.leftHalf = leftHalf;
    anchor.offset = offset;
    return anchor;
}

// A label row across the whole plot, from top to bottom.
QRectF acrossThePlot(double top, double bottom)
{
    // Built from two corners, so the second argument is a bottom edge, unlike the heights given to
    // the other label rectangles.
    return QRectF(QPointF(0.0, top), QPointF(10000.0, bottom));
}

} // namespace

TEST(ReadoutPlace, GoesWhereWishedOrTheNearestPlaceClearOfLabelsWithTheEventsItHasRoomFor)
{
    // With Middle and two head lines the box is 250 high, so its top is 2000 - 250 = 1750 and its
    // left 3000 + 30 = 3030. In the right half it ends 30 before the line: 3000 - 30 - 1000 =
    // 1970. A label from 1700 to 1800 blocks 1685 to 1815: going below moves the box 65, going
    // above (to 1435) 315, so below is expected.
    const Case cases[] = {
        {"above the lowest point, right of the line", Plot, Middle, {}, 2, 0, {3030.0, 1750.0}, 0, "head2"},
        {"below the lowest point where above leaves the plot",
         Plot,
         moved(Middle, 100.0, 3000.0, true, 0.0),
         {},
         2,
         0,
         {3030.0, 100.0},
         0,
         "head2"},
        {"left of the line in the right half",
         Plot,
         moved(Middle, 2000.0, 3000.0, false, 0.0),
         {},
         2,
         0,
         {1970.0, 1750.0},
         0,
         "head2"},
        {"at the plot's right end, moved in",
         Plot,
         moved(Middle, 2000.0, 9500.0, true, 0.0),
         {},
         2,
         0,
         {9000.0, 1750.0},
         0,
         "head2"},
        {"moved up by the operator",
         Plot,
         moved(Middle, 2000.0, 3000.0, true, -500.0),
         {},
         2,
         0,
         {3030.0, 1250.0},
         0,
         "head2"},
        {"moved up past the plot's top: stays inside",
         Plot,
         moved(Middle, 2000.0, 3000.0, true, -5000.0),
         {},
         2,
         0,
         {3030.0, 15.0},
         0,
         "head2"},
        {"moved down past the plot's bottom: stays inside",
         Plot,
         moved(Middle, 2000.0, 3000.0, true, 5000.0),
         {},
         2,
         0,
         {3030.0, 2750.0},
         0,
         "head2"},
        // Clear by a screen pixel's inset: the label spans 1685 to 1815.
        {"a label on its place: the nearer side, below",
         Plot,
         Middle,
         {QRectF(3100.0, 1700.0, 400.0, 100.0)},
         2,
         0,
         {3030.0, 1815.0},
         0,
         "head2"},
        {"a label on its place: the nearer side, above",
         Plot,
         Middle,
         {QRectF(3100.0, 1900.0, 400.0, 100.0)},
         2,
         0,
         {3030.0, 1635.0},
         0,
         "head2"},
        {"a label left of its box is no obstacle",
         Plot,
         Middle,
         {QRectF(1500.0, 1700.0, 1400.0, 100.0)},
         2,
         0,
         {3030.0, 1750.0},
         0,
         "head2"},
        {"labels all down its side: the other side of the line",
         Plot,
         Middle,
         {QRectF(3500.0, 0.0, 300.0, 3100.0)},
         2,
         0,
         {1970.0, 1750.0},
         0,
         "head2"},
        {"every event the plot holds, the rest counted",
         Plot,
         Middle,
         {},
         2,
         30,
         {3030.0, 15.0},
         17,
         "~13 more: see the table"},
        // Four lines: the line that counts takes the place of an event.
        {"one line short: the event it gives way to counted too",
         {15.0, 15.0, 10000.0, 565.0},
         Middle,
         {},
         2,
         3,
         {3030.0, 15.0},
         1,
         "~2 more: see the table"},
        // Rows of labels across the plot leave 970 twips above them and
        // 885 below: six lines, three of them events, fit below only.
        {"fewer events where only that clears the labels",
         {15.0, 15.0, 10000.0, 2000.0},
         moved(Middle, 1500.0, 3000.0, true, 0.0),
         {acrossThePlot(1000.0, 1100.0)},
         2,
         6,
         {3030.0, 1115.0},
         3,
         "~3 more: see the table"},
        {"no place clear anywhere: its own place, every event it holds",
         Plot,
         Middle,
         {acrossThePlot(0.0, 3100.0)},
         2,
         1,
         {3030.0, 1600.0},
         1,
         "event1",
         false},
    };
    const ReadoutStyle style = lines1000();
    for (const Case& c : cases) {
        // The cases are const, so sorting needs a copy.
        std::vector<QRectF> labels = c.labels;
        std::sort(labels.begin(), labels.end(), leftOfFirst);
        // Stays 0 when a case has no labels.
        double widest = 0.0;
        for (const QRectF& label : labels)
            widest = std::max(widest, label.width());
        const ReadoutPlace place = placeReadout(c.room, c.wished, ReadoutObstacles{labels, widest},
                                                numbered(QStringLiteral("head"), c.headLines),
                                                numbered(QStringLiteral("event"), c.listedEvents), style);
        EXPECT_NEAR(place.at.x(), c.at.x(), TwipTolerance) << c.what;
        EXPECT_NEAR(place.at.y(), c.at.y(), TwipTolerance) << c.what;
        EXPECT_EQ(place.events, c.shown) << c.what;
        // An assertion, since back() must not be called on an empty list; a failure here ends the
        // test, leaving the remaining cases unchecked.
        ASSERT_FALSE(place.lines.isEmpty()) << c.what;
        EXPECT_EQ(place.lines.back(), c.lastLine) << c.what;
        // Ties the reported size to the lines actually returned, the counting line included: three
        // lines must measure 400.
        EXPECT_NEAR(place.size.height(), 150.0 * place.lines.size() - 50.0, TwipTolerance) << c.what;
        // Whole inside the room, and clear of every label wherever it can be.
        const QRectF box(place.at, place.size);
        if (c.clearOfLabels) {
            // QRectF counts only a real overlap as intersecting, so a box that merely touches a
            // label's edge passes.
            for (const QRectF& label : labels)
                EXPECT_FALSE(box.intersects(label)) << c.what;
        }
        // The room's limits hold in every case, even where labels cannot be avoided.
        EXPECT_GE(box.top(), c.room.top - TwipTolerance) << c.what;
        EXPECT_LE(box.bottom(), c.room.bottom + TwipTolerance) << c.what;
        EXPECT_GE(box.left(), c.room.left - TwipTolerance) << c.what;
        EXPECT_LE(box.right(), c.room.right + TwipTolerance) << c.what;
    }
}
