// The control as hosts drive it: filling, painting, cursor, keys, mouse,
// zoom and scrolling, and drawing on another surface.
#include "GraphFixtures.h"

#include "common/MessageCatalog.h"
#include "graph/GraphTexts.h"
#include "graph/LongRgb.h"
#include "graph/RecordingTwipSurface.h"
#include "graph/ZetGraphFormat.h"
#include "graph/uclZetGraph.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

using GraphFixtures::Day0;
using GraphFixtures::OneSecond;
using ZetGraph::NoValue;

namespace {

// Gives each test its own control, 600 x 300 pixels, filled with two series of 100 samples a
// minute apart. Tests that need other data call fill() again. The helpers turn seconds on the time
// axis into mouse clicks on the picture, so a test can name the samples it aims between and then
// read the cursor back.
class ZetGraphControl : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedLocale_ = QLocale();
        // The readouts are compared as whole strings such as "S0 : 3.0", so the decimal sign must
        // not depend on the machine. The default locale belongs to the whole process, hence the
        // copy taken first and put back in TearDown().
        QLocale::setDefault(QLocale::c());
        graph.resize(600, 300);
        fill(100);
    }
    void TearDown() override { QLocale::setDefault(savedLocale_); }

    // Two series: S0 reads i % 10, S1 reads 5 with a gap at every fourth sample.
    void fill(int n)
    {
        // Clearing first lets a test call fill() again with another count without piling up
        // series. The font, the size and the visibility of events are not set here, so a test that
        // changes them and refills must put them back itself.
        graph.Clear();
        graph.AddSample("S0", LongRgb::make(0, 0, 128), "##0.0");
        graph.AddSample("S1", LongRgb::make(0, 128, 0), "##0.0");
        for (int i = 0; i < n; ++i) {
            graph.setValueX(i, Day0 + i * 60 * OneSecond);
            graph.setValueY(0, i, static_cast<float>(i % 10));
            graph.setValueY(1, i, i % 4 == 3 ? NoValue : 5.0f);
        }
        graph.setSampleCount(n);
        graph.setZoom(1);
        // With both limits at 0 the whole time axis is shown after the Refresh(): for 100 samples
        // it runs from 0 to 99 * 60 s.
        graph.setMinX(0);
        graph.setMaxX(0);
        graph.Refresh();
    }

    // Positions from the control and its model are in twips, while mouse events and images are in
    // pixels; dividing by this value converts a horizontal position.
    double tpp() const { return graph.screenTwipsPerPixelX(); }

    // A pixel of the picture whose X lies strictly between the seconds a and b.
    QPoint pixelBetween(double a, double b) const
    {
        const int px =
            static_cast<int>((graph.xPos(static_cast<float>(a)) + graph.xPos(static_cast<float>(b))) / 2 / tpp());
        // The cast to whole pixels may push the point onto or past a sample when samples stand
        // close together, so the pixel is turned back into seconds and checked. EXPECT is used
        // because the ASSERT macros return without a value and cannot stand in a function that
        // returns a QPoint.
        const double at = graph.xData(static_cast<float>(px * tpp()));
        EXPECT_TRUE(at > a && at < b) << "no pixel between " << a << " and " << b;
        return QPoint(px, 100);
    }

    // The cursor goes to the first sample beyond the click, so a click between samples 4 and 5
    // selects 5, the second argument.
    void clickBetween(double a, double b)
    {
        QTest::mouseClick(graph.picture(), Qt::LeftButton, {}, pixelBetween(a, b));
    }
    int cursor() const { return static_cast<int>(graph.model().cursorIndex); }

    uclZetGraph graph;

private:
    QLocale savedLocale_;
};

// A line at a fractional X lands on either pixel beside it: the columns
// around the one nearest are looked at too.
bool columnHasColour(const QImage& image, int x, int top, int bottom, QColor colour)
{
    for (int column = x - 1; column <= x + 1; ++column)
        for (int y = top; y <= bottom; ++y)
            if (image.pixelColor(column, y) == colour)
                return true;
    return false;
}

} // namespace

TEST_F(ZetGraphControl, CursorMovesOverThePlotWithoutRedrawingIt)
{
    // The cursor is painted over a stored plot. Moving it must leave both the render count and the
    // stored picture as they were, while a grab of the widget does show the line.
    const int renders = graph.plotRenderCount();
    const QImage plot = graph.Picture();
    QTest::keyClick(graph.picture(), Qt::Key_Right);
    EXPECT_EQ(cursor(), 1);
    EXPECT_EQ(graph.plotRenderCount(), renders);
    EXPECT_EQ(graph.Picture(), plot) << "the saved picture carries no cursor";

    const ZetGraph::CursorPlacement& placement = graph.cursorPlacement();
    // Sample 1 stands 60 s after the first.
    EXPECT_FLOAT_EQ(placement.lineX, graph.xPos(60));
    const QImage shown = graph.picture()->grab().toImage();
    EXPECT_TRUE(columnHasColour(shown, qRound(placement.lineX / tpp()), qRound(placement.lineTop / tpp()),
                                qRound(placement.lineBottom / tpp()), Qt::red));

    graph.setCursorVisible(false);
    EXPECT_FALSE(graph.CursorVisible());
    // The grab must now match the plot pixel for pixel, so hiding the cursor takes away its
    // readout as well as its line.
    EXPECT_EQ(graph.picture()->grab().toImage(), plot);
}

TEST_F(ZetGraphControl, ClickPutsTheCursorOnTheFirstSampleBeyond)
{
    QTest::mouseClick(graph.picture(), Qt::LeftButton, {}, QPoint(2, 100));
    EXPECT_EQ(cursor(), 0) << "left of the first sample";
    clickBetween(4 * 60, 5 * 60);
    EXPECT_EQ(cursor(), 5);
    QTest::mouseClick(graph.picture(), Qt::RightButton, {}, QPoint(graph.picture()->width() - 2, 100));
    // Two pixels from the right edge there is no sample beyond the click, so the index stays at
    // the last one, 99.
    EXPECT_EQ(cursor(), 99) << "right of the last sample, any button";
}

TEST_F(ZetGraphControl, ReadoutListsVisibleSeriesAndRestsOnTheLowestPoint)
{
    clickBetween(2 * 60, 3 * 60); // sample 3: S1 has no value there
    const ZetGraph::CursorPlacement& p = graph.cursorPlacement();
    // Sample 3 is three minutes in, S0 reads 3 % 10, and S1 has its gap there because 3 % 4 is 3.
    // A gap keeps its line in the readout, with dashes for the value.
    EXPECT_EQ(p.readout, "[03/15 00:03:00]\r\nS0 : 3.0\r\nS1 : -----\r\n");
    const float bottom = graph.model().plotTop + graph.model().plotHeight;
    EXPECT_FLOAT_EQ(p.labelTop + static_cast<float>(p.labelSize.height()), bottom);
    EXPECT_FLOAT_EQ(p.labelLeft, p.lineX + 2 * tpp()) << "left half: the label stands right of the line";

    for (int i = 0; i < 3; ++i)
        QTest::keyClick(graph.picture(), Qt::Key_Up);
    EXPECT_FLOAT_EQ(graph.cursorPlacement().labelTop, p.labelTop);
    // Three presses of Up raise the label by three pixels, so adding them back gives the place
    // where it rested on the bottom of the plot.
    EXPECT_FLOAT_EQ(graph.cursorPlacement().labelTop + 3 * graph.screenTwipsPerPixelY(),
                    bottom - static_cast<float>(p.labelSize.height()));

    // A hidden series loses its line in the readout, unlike a gap.
    graph.setSampleVisible(1, false);
    clickBetween(79 * 60, 80 * 60); // sample 80, right half
    const ZetGraph::CursorPlacement& right = graph.cursorPlacement();
    EXPECT_EQ(right.readout, "[03/15 01:20:00]\r\nS0 : 0.0\r\n");
    // Past the middle the label changes sides: its right edge ends two pixels before the line, so
    // that it stays inside the plot.
    EXPECT_FLOAT_EQ(right.labelLeft + static_cast<float>(right.labelSize.width()), right.lineX - 2 * tpp());
}

// The rows of the readout's picture that carry black ink (the text's, not a
// series' or the grid's), gathered into runs of touching rows.
std::vector<std::pair<int, int>> inkRuns(const QImage& image, const QRect& area)
{
    std::vector<std::pair<int, int>> runs;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        bool ink = false;
        for (int x = area.left(); x <= area.right() && !ink; ++x) {
            const QColor c = image.pixelColor(x, y);
            const int high = std::max({c.red(), c.green(), c.blue()});
            const int low = std::min({c.red(), c.green(), c.blue()});
            // Ink must be both dark and nearly grey. The navy of S0 (0, 0, 128) fails twice: its
            // highest channel is 128, and its channels lie 128 apart. Lighter grey from smoothed
            // letter edges does not count either.
            ink = high < 110 && high - low < 24;
        }
        if (!ink)
            continue;
        // A row directly below the last run extends it, any other starts a new one: inked rows 10,
        // 11, 12, 15 and 16 give (10, 12) and (15, 16). The check for an empty list must come
        // first, since back() needs an element.
        if (!runs.empty() && runs.back().second == y - 1)
            runs.back().second = y;
        else
            runs.emplace_back(y, y);
    }
    return runs;
}

// The readout is painted in the operator's font (given to the control and
// its picture, as the windows give it) and its lines stand apart at every
// size: none touches the next, and all of them lie inside the label.
TEST_F(ZetGraphControl, ReadoutLinesStandApartAtLargeFonts)
{
    for (double points : {9.0, 11.0, 12.0, 13.0, 14.0}) {
        SCOPED_TRACE(points);
        QFont face(QStringLiteral("Arial"));
        face.setPointSizeF(points);
        graph.picture()->setFont(face);
        // The same QFont is changed after the picture took its copy, so the picture has the plain
        // face and the control the bold one.
        face.setBold(true);
        graph.setFont(face);
        graph.Refresh();
        clickBetween(4 * 60, 5 * 60); // sample 5: both series read 5.0, mid-plot
        const ZetGraph::CursorPlacement& p = graph.cursorPlacement();
        ASSERT_EQ(p.readout, "[03/15 00:05:00]\r\nS0 : 5.0\r\nS1 : 5.0\r\n");
        const QRect label(qRound(p.labelLeft / tpp()), qRound(p.labelTop / graph.screenTwipsPerPixelY()),
                          qRound(p.labelSize.width() / tpp()),
                          qRound(p.labelSize.height() / graph.screenTwipsPerPixelY()));
        const QImage shown = graph.picture()->grab().toImage();
        // The label's own pixels and a margin round it, clear of the cursor line.
        const QRect around = label.adjusted(1, -6, 6, 6);
        const auto runs = inkRuns(shown, around);
        // Lines that touch would merge into one run and give fewer than three. This is an ASSERT
        // because the checks below read the first, second and last run.
        ASSERT_EQ(runs.size(), 3u) << "three lines, each apart from the next";
        EXPECT_GE(runs.front().first, label.top() - 1) << "the first line starts inside the label";
        EXPECT_LE(runs.back().second, label.bottom() + 1) << "the last line ends inside the label";
        // Painted in the control's size of face, not the picture's default.
        EXPECT_GT(runs[1].second - runs[1].first + 1, QFontMetricsF(face).capHeight() - 1);
    }
}

// The readout hides neither the trace nor an event label under it, at the
// operator's sizes: inside its box the series' colour of the plot still
// shows, only fainter, save where the readout's own text stands.
TEST_F(ZetGraphControl, ReadoutLetsThePlotAndItsLabelsShowThrough)
{
    // The event stands at sample 6, just right of the sample clicked below, so its label lies
    // where the readout opens.
    graph.setEventFlag(0, 0, "ALARM");
    graph.setEventX(0, 0, Day0 + 6 * 60 * OneSecond);
    graph.setEventCount(0, 1);
    graph.setEventVisible(0, true);
    for (const double points : {9.0, 12.0, 14.0}) {
        SCOPED_TRACE(points);
        QFont face(QStringLiteral("Arial"));
        face.setPointSizeF(points);
        graph.picture()->setFont(face);
        graph.setFont(face);
        graph.Refresh();
        clickBetween(4 * 60, 5 * 60); // sample 5: S0 climbs to 9 right of it, through the readout
        const ZetGraph::CursorPlacement& p = graph.cursorPlacement();
        const double tppY = graph.screenTwipsPerPixelY();
        const QRect label(qRound(p.labelLeft / tpp()), qRound(p.labelTop / tppY), qRound(p.labelSize.width() / tpp()),
                          qRound(p.labelSize.height() / tppY));
        const QImage plot = graph.Picture();
        const QImage shown = graph.picture()->grab().toImage();
        const QRect inside = label.adjusted(1, 1, -1, -1);
        // Tells a series' colour from the white ground, grey grid and black text by how far its
        // channels lie apart: navy (0, 0, 128) gives 128, any grey gives 0.
        const auto coloured = [](const QColor& c) {
            return std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) >= 24;
        };
        int plotColoured = 0;
        int showing = 0;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x) {
                const QColor under = plot.pixelColor(x, y);
                const QColor seen = shown.pixelColor(x, y);
                if (!coloured(under))
                    continue;
                ++plotColoured;
                // A pixel counts when it still has colour and is lighter than in the plot. An
                // opaque readout would lose the colour, and one that was not painted would leave
                // the lightness unchanged.
                showing += coloured(seen) && seen.lightness() > under.lightness() ? 1 : 0;
            }
        ASSERT_GT(plotColoured, 0) << "the plot under the readout carries a series' line";
        // Half is enough because the readout's own letters cover some of the coloured pixels.
        EXPECT_GT(showing, plotColoured / 2) << "seen through the readout, fainter";
    }
}

namespace {

// A trend as Log Browse shows it: one series, a sample a minute from 07:00
// to 08:00 with a plateau from 07:05 to 07:40, high or at zero (where the
// readout rests on the plot's bottom, by the event labels' row), and `crowd`
// events from 07:12:00 to 07:12:09 on it, too many for their labels: most
// are counted.
void fillCrowdedPlateau(uclZetGraph& graph, int crowd, bool high)
{
    const double seven = Day0 + 7 * 3600 * OneSecond;
    graph.Clear();
    graph.AddSample("CH4", LongRgb::make(0, 0, 128), "##0.0");
    for (int i = 0; i <= 60; ++i) {
        graph.setValueX(i, seven + i * 60 * OneSecond);
        graph.setValueY(0, i, i >= 5 && i <= 40 ? (high ? 100.0f : 0.0f) : 20.0f);
    }
    const QString labels[] = {"WARNING", "ALARM", "Fail(Air)", "CAL ON", "CAL OFF"};
    for (int k = 0; k < crowd; ++k) {
        // The whole-number division spreads the crowd over seconds 0 to 9 in rising order: with 25
        // events, k = 24 gives 240 / 25 = 9. With a crowd of 0 the loop does not run, so nothing
        // is divided by zero.
        graph.setEventX(0, k, seven + (12 * 60 + k * 10 / crowd) * OneSecond);
        graph.setEventFlag(0, k, labels[k % 5]);
    }
    graph.setEventCount(0, crowd);
    graph.setEventVisible(0, true);
    graph.setSampleCount(61);
    graph.setZoom(1);
    graph.setMinX(0);
    graph.setMaxX(0);
    graph.Refresh();
}

bool covers(const QRectF& readout, const QRectF& box)
{
    // Boxes that only touch along an edge cover nothing of one another.
    constexpr double Touch = 0.5;
    return readout.adjusted(Touch, Touch, -Touch, -Touch).intersects(box);
}

} // namespace

// A step with more hidden events than the plot holds lines, at the sizes
// the Log Browse graph has on the operators' screens and their fonts: the
// readout stands inside the plot with its time and value whole, lists as
// many events as fit and counts the rest with where to read them, and
// covers no event label or count. The click on the crowd's markers puts the
// cursor on the next sample; Left brings it back to the crowd's step.
TEST_F(ZetGraphControl, AStepWithManyHiddenEventsReadsWholeInsideThePlot)
{
    const struct {
        const char* what;
        QSize graphSize; // pixels, as the page gives it on that screen at that size
        double points;
        MessageCatalog::Language language;
        int crowd;
        bool high;
    } cases[] = {
        {"1280 x 1024, 14 pt", QSize(1066, 813), 14, MessageCatalog::Language::English, 25, true},
        {"1280 x 1024, 12 pt", QSize(909, 722), 12, MessageCatalog::Language::English, 25, true},
        {"1920 x 1080, 9 pt", QSize(682, 540), 9, MessageCatalog::Language::English, 25, true},
        {"1366 x 768, 14 pt, Japanese", QSize(852, 594), 14, MessageCatalog::Language::Japanese, 30, true},
        {"1366 x 768, 14 pt, 25 events", QSize(852, 594), 14, MessageCatalog::Language::English, 25, true},
        {"1280 x 1024, 9 pt, Japanese", QSize(682, 540), 9, MessageCatalog::Language::Japanese, 30, true},
        {"a low graph, 14 pt, Japanese", QSize(1322, 400), 14, MessageCatalog::Language::Japanese, 30, true},
        {"at zero, 1366 x 768, 14 pt, Japanese", QSize(852, 594), 14, MessageCatalog::Language::Japanese, 30, false},
        {"at zero, 1280 x 1024, 12 pt", QSize(909, 722), 12, MessageCatalog::Language::English, 25, false},
        {"at zero, a low graph, 14 pt", QSize(1322, 400), 14, MessageCatalog::Language::English, 30, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MessageCatalog::setLanguage(c.language);
        QFont face(QStringLiteral("Arial"));
        face.setPointSizeF(c.points);
        graph.picture()->setFont(face);
        face.setBold(true);
        graph.setFont(face);
        // The fonts and the size are set before the filling, because fillCrowdedPlateau() ends
        // with the Refresh() that lays out the plot and decides which event labels are hidden.
        graph.resize(c.graphSize);
        fillCrowdedPlateau(graph, c.crowd, c.high);
        const ZetGraph::ZetGraphModel& model = graph.model();
        const std::int32_t step = 12 * 60;
        // Counts the hidden labels from sample 12 up to, but not including, sample 13: seconds 720
        // to 779. These are the events the readout has to list or count.
        const auto hidden = std::count_if(model.hiddenEventLabels.begin(), model.hiddenEventLabels.end(),
                                          [step](const auto& h) { return h.seconds >= step && h.seconds < step + 60; });
        ASSERT_GT(hidden, 12) << "the crowd's labels are mostly counted";

        // 725 s lies between sample 12 at 720 s and sample 13 at 780 s, so the click selects 13
        // and one step left is needed.
        QTest::mouseClick(graph.picture(), Qt::LeftButton, {},
                          QPoint(qRound(graph.xPos(step + 5) / tpp()), graph.picture()->height() / 2));
        QTest::keyClick(graph.picture(), Qt::Key_Left);
        ASSERT_EQ(cursor(), 12);
        const ZetGraph::CursorPlacement& p = graph.cursorPlacement();
        const QRectF readout(p.labelLeft, p.labelTop, p.labelSize.width(), p.labelSize.height());
        constexpr double Tolerance = 0.5; // twips
        EXPECT_GE(readout.left(), model.plotLeft - Tolerance);
        EXPECT_GE(readout.top(), model.plotTop - Tolerance);
        EXPECT_LE(readout.right(), model.plotLeft + model.plotWidth + Tolerance);
        EXPECT_LE(readout.bottom(), model.plotTop + model.plotHeight + Tolerance);

        // The text ends with CR LF, so splitting it leaves an empty last piece. It is taken off
        // here so that the line counts below are those of real lines.
        QStringList lines = p.readout.split(QStringLiteral("\r\n"));
        ASSERT_EQ(lines.takeLast(), QString()) << "every line ends with CR LF";
        ASSERT_GE(lines.size(), 2);
        EXPECT_EQ(lines[0], "[03/15 07:12:00]") << "the time first";
        EXPECT_EQ(lines[1], c.high ? "CH4 : 100.0" : "CH4 : 0.0") << "then the value";
        const QStringList labels{"WARNING", "ALARM", "Fail(Air)", "CAL ON", "CAL OFF"};
        // The first two lines are the time and the value, and the check on the size above makes
        // skipping them valid. The closing line that counts the rest matches no label and so is
        // not counted as listed.
        const auto listed = std::count_if(lines.begin() + 2, lines.end(),
                                          [&labels](const QString& line) { return labels.contains(line); });
        EXPECT_GT(listed, 0) << "the events that fit are listed";
        // The lines of the time, the value and every hidden event, measured
        // in the readout's face (never bold), against the plot's height.
        QFont readoutFace = face;
        readoutFace.setBold(false);
        const QFontMetricsF metrics(readoutFace, graph.picture());
        // The distance from the first line to the last is one spacing less than the number of
        // lines, and the last adds its full height: with 20 hidden events, 22 lines take 21
        // spacings and one height.
        const double everyLine = ((2 + hidden - 1) * metrics.lineSpacing() + metrics.height()) * tpp();
        if (everyLine > model.plotHeight) {
            EXPECT_LT(listed, hidden) << "not every line fits the plot";
        }
        if (listed < hidden) {
            // The count of the rest takes one line of its own: with 20 hidden and 8 listed there
            // are 2 + 8 + 1 = 11 lines, and the last speaks of 12. When everything fits, no such
            // line appears.
            EXPECT_EQ(lines.size(), 2 + listed + 1);
            EXPECT_EQ(lines.last(), modMain::LoadResText(GraphTexts::TextMoreEventsInTable, {int(hidden - listed)}))
                << "the events left out, counted, and where to read them";
        } else {
            EXPECT_EQ(lines.size(), 2 + hidden);
        }

        for (const QRectF& box : model.eventLabelBoxes)
            EXPECT_FALSE(covers(readout, box)) << "covers the label or count at " << box.left() << "," << box.top();
    }
    // The language is shared by the whole process, so it is put back for the tests that follow.
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
}

// Events the instrument logged before the first sample (or after the
// last) stand at that end of the time axis: each is drawn with its marker
// and its label or a count, and the readout of that end's step lists it
// with its own time, in the picture and on a printed page alike.
TEST_F(ZetGraphControl, EventsOutsideTheSamplesStandAtTheNearerEndAndAreListedThere)
{
    const double seven = Day0 + 7 * 3600 * OneSecond;
    graph.Clear();
    graph.AddSample("CH4", LongRgb::make(0, 0, 128), "##0.0");
    for (int i = 0; i < 10; ++i) {
        graph.setValueX(i, seven + (10 + i * 60) * OneSecond); // 07:00:10 to 07:09:10
        graph.setValueY(0, i, 5.0f);
    }
    // The seconds count from 07:00:00, but the first sample is at 07:00:10. So 300 is 290 s on the
    // time axis, 0 and 1 lie before its start, and 580 lies 30 s past its end at 540 s.
    const std::pair<int, QString> events[] = {{0, "CAL ON"}, {1, "CAL OFF"}, {300, "WARNING"}, {9 * 60 + 40, "ALARM"}};
    int k = 0;
    for (const auto& [second, label] : events) {
        graph.setEventX(0, k, seven + second * OneSecond);
        graph.setEventFlag(0, k++, label);
    }
    graph.setEventCount(0, k);
    graph.setEventVisible(0, true);
    graph.setSampleCount(10);
    graph.setZoom(1);
    graph.setMinX(0);
    graph.setMaxX(0);

    RecordingTwipSurface page(12000, 8000);
    graph.setDrawObj(&page);
    graph.Refresh();
    // The page is a local object and goes away before the fixture's control does, so the control
    // must not keep its address.
    graph.setDrawObj(nullptr);
    const QList<RecordedOp> markers = page.opsOf(RecordedOp::Kind::Polygon);
    ASSERT_EQ(markers.size(), 4) << "every event has its marker";
    // These positions belong to the layout made for the page, so they are read before the
    // Refresh() below lays the plot out for the picture again.
    const double firstX = graph.xPos(0);
    const double lastX = graph.xPos(9 * 60);
    const std::vector<double> expectedX{firstX, firstX, graph.xPos(290), lastX};
    for (qsizetype m = 0; m < markers.size(); ++m)
        EXPECT_NEAR(markers[m].points[0].x() * page.twipsPerPixelX(), expectedX[static_cast<std::size_t>(m)],
                    page.twipsPerPixelX())
            << "marker " << m << ", within a pixel";
    int counted = 0;
    // A count is drawn as a plus sign and a number, so "+2" stands for two events without a label
    // of their own.
    for (const RecordedOp& text : page.opsOf(RecordedOp::Kind::Text))
        if (text.text.startsWith(QLatin1Char('+')))
            counted += text.text.mid(1).toInt();
    int labelled = 0;
    for (const auto& [second, label] : events)
        labelled += page.findText(label) ? 1 : 0;
    EXPECT_EQ(labelled + counted, 4) << "each labelled or counted";

    graph.Refresh();
    QTest::mouseClick(graph.picture(), Qt::LeftButton, {}, QPoint(2, 100));
    ASSERT_EQ(cursor(), 0);
    // The two early events are listed in the first sample's step with their own dates, not the
    // sample's. WARNING at 07:05:00 belongs to a step in between and shows at neither end.
    EXPECT_EQ(graph.cursorPlacement().readout,
              "[03/15 07:00:10]\r\nCH4 : 5.0\r\n03/15 07:00:00 CAL ON\r\n03/15 07:00:01 CAL OFF\r\n");
    QTest::mouseClick(graph.picture(), Qt::LeftButton, {}, QPoint(graph.picture()->width() - 2, 100));
    ASSERT_EQ(cursor(), 9);
    EXPECT_EQ(graph.cursorPlacement().readout, "[03/15 07:09:10]\r\nCH4 : 5.0\r\n03/15 07:09:40 ALARM\r\n");

    double date = 0.0;
    QString name;
    graph.SearchEvent(0.0f, qRound(graph.model().events[0].rowY), date, name);
    // CAL ON and CAL OFF both stand at 0 s on the axis, and the first of them is given.
    EXPECT_EQ(name, "CAL ON") << "found at its marker";
}

TEST_F(ZetGraphControl, EmptyFormatsGetTheDefaultAtTheFirstReadout)
{
    graph.setFormatY(0, "");
    graph.setFormatX("hh:nn:ss");
    EXPECT_EQ(graph.FormatX(), "hh:nn:ss");
    QTest::keyClick(graph.picture(), Qt::Key_Right);
    EXPECT_EQ(graph.FormatY(0), "##0.0");
    // The time format was not empty and held until the key press, yet it comes back as the
    // default: the readout that fills in an empty value format resets the time format with it.
    EXPECT_EQ(graph.FormatX(), "mm/dd hh:nn:ss");
}

TEST_F(ZetGraphControl, KeysAtTheEdgeOfAZoomedWindowDoNotScroll)
{
    graph.setZoom(3);
    graph.Refresh();
    // 100 samples at zoom 3 show indexes 0 to 32. Keys stop at that edge instead of moving the
    // window, so the minimum stays 0, and Shift+Left goes from 32 to 22.
    EXPECT_EQ(graph.MaxX(), 32 * 60);
    QTest::mouseClick(graph.picture(), Qt::LeftButton, {}, QPoint(graph.picture()->width() - 2, 100));
    EXPECT_EQ(cursor(), 32) << "pulled back to the last shown sample";
    QTest::keyClick(graph.picture(), Qt::Key_Right);
    EXPECT_EQ(cursor(), 32);
    EXPECT_EQ(graph.MinX(), 0);
    QTest::keyClick(graph.picture(), Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(cursor(), 22);
}

TEST_F(ZetGraphControl, HostsMayRewriteEventArguments)
{
    // The arguments are passed by reference and the control goes on with what the host leaves in
    // them. Setting x to 0 therefore puts the cursor on sample 0 wherever the click falls, and the
    // connection holds for the later clicks too.
    QObject::connect(&graph, &uclZetGraph::MouseDown, [](int&, int&, float& x, float&) { x = 0; });
    QObject::connect(&graph, &uclZetGraph::KeyDown, [](int& key, int&) {
        if (key == 37)
            key = 39; // Left becomes Right
    });
    clickBetween(49 * 60, 50 * 60);
    EXPECT_EQ(cursor(), 0);
    QTest::keyClick(graph.picture(), Qt::Key_Left);
    EXPECT_EQ(cursor(), 1);

    int clicks = 0;
    QObject::connect(&graph, &uclZetGraph::Click, [&clicks] { ++clicks; });
    clickBetween(9 * 60, 10 * 60);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ZetGraphControl, ZoomShowsAWindowAndTheScrollBarMovesIt)
{
    const int fullHeight = graph.picture()->height();
    graph.setZoom(3);
    QScrollBar* bar = graph.scrollBar();
    // The control is never shown here, so isVisible() would be false in any case; isHidden() tells
    // whether the bar itself was hidden.
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(bar->maximum(), 66);
    EXPECT_EQ(bar->pageStep(), 32);
    EXPECT_EQ(graph.MinX(), 0);
    EXPECT_EQ(graph.MaxX(), 32 * 60);
    graph.Refresh();
    // The bar takes its room from the picture once the control has been laid out again.
    EXPECT_LT(graph.picture()->height(), fullHeight);

    const int renders = graph.plotRenderCount();
    bar->setValue(10);
    EXPECT_EQ(graph.MinX(), 10 * 60);
    // The end is 10 + 33.33, rounded to 43, so the window runs from sample 10 to 43, one sample
    // more than the 0 to 32 shown at first.
    EXPECT_EQ(graph.MaxX(), 43 * 60);
    EXPECT_EQ(graph.plotRenderCount(), renders + 1);

    graph.setZoom(1);
    EXPECT_EQ(graph.plotRenderCount(), renders + 2) << "moving the scroll value back to 0 repaints";
    EXPECT_TRUE(bar->isHidden());
    EXPECT_EQ(graph.MaxX(), 99 * 60);

    fill(10);
    graph.setZoom(4);
    EXPECT_EQ(bar->maximum(), 6);
    EXPECT_EQ(bar->pageStep(), 2);
    bar->setValue(6);
    EXPECT_EQ(graph.MaxX(), 8 * 60) << "8.5 rounds to even";
}

TEST_F(ZetGraphControl, ZoomFactorsThatCannotShowTwoSamplesAreRefused)
{
    const struct {
        int samples;
        int zoom;
    } cases[] = {{1, 5}, {10, 8}, {10, 0}, {10, -2}, {100, 32767}};
    for (const auto& c : cases) {
        fill(c.samples);
        // Where there are enough samples the zoom starts at 2, so a refused factor that reset the
        // control to 1 would be noticed. With one sample it stays at 1.
        graph.setZoom(2 <= c.samples / 2 ? 2 : 1);
        const int zoomBefore = graph.Zoom();
        const float maxBefore = graph.MaxX();
        graph.setZoom(c.zoom);
        EXPECT_EQ(graph.Zoom(), zoomBefore) << c.samples << "/" << c.zoom;
        EXPECT_EQ(graph.MaxX(), maxBefore) << c.samples << "/" << c.zoom;
        graph.Refresh();
    }
}

TEST_F(ZetGraphControl, NothingTheHostOrTheDataDoesBreaksAPaint)
{
    const struct {
        const char* what;
        std::function<void(uclZetGraph&)> setUp;
    } cases[] = {
        {"no series",
         [](uclZetGraph& g) {
             g.Clear();
             g.setSampleCount(5);
         }},
        {"no samples", [](uclZetGraph& g) { g.setSampleCount(0); }},
        {"only gaps",
         [](uclZetGraph& g) {
             for (int i = 0; i < 100; ++i) {
                 g.setValueY(0, i, NoValue);
                 g.setValueY(1, i, NoValue);
             }
             // A maximum of 0 marks the scale as not worked out, so the next Refresh() takes it
             // from the data. Without this the scale from fill() would stay and the gaps would not
             // be tried.
             g.setMaxY(0, 0);
             g.setMaxY(1, 0);
         }},
        {"count beyond the time axis", [](uclZetGraph& g) { g.setSampleCount(16361); }},
        {"one instant",
         [](uclZetGraph& g) {
             for (int i = 0; i < 100; ++i)
                 g.setValueX(i, Day0);
         }},
        {"huge readings",
         [](uclZetGraph& g) {
             // Both readings fit a float, but their difference, 6e38, is beyond its largest value
             // of about 3.4e38.
             g.setValueY(0, 5, 3e38f);
             g.setValueY(0, 6, -3e38f);
             g.setMaxY(0, 0);
         }},
        {"a range of a few millionths",
         [](uclZetGraph& g) {
             // Dividing a plot width by a range this small goes beyond what a float can hold.
             g.setMinX(1e-40f);
             g.setMaxX(2e-40f);
         }},
        {"zero-size drawing area", [](uclZetGraph& g) { g.resize(1, 1); }},
        {"tiny font",
         [](uclZetGraph& g) {
             QFont f = g.Font();
             f.setPointSizeF(1);
             g.setFont(f);
             g.setEventVisible(0, true);
         }},
    };
    for (const auto& c : cases) {
        // Size and data are put back before each case, but not the font. The tiny font comes last
        // for that reason; a case added after it would run with that font.
        graph.resize(600, 300);
        fill(100);
        graph.setEventX(0, 0, Day0 + 120 * OneSecond);
        graph.setEventFlag(0, 0, "ALARM");
        graph.setEventCount(0, 1);
        c.setUp(graph);
        graph.Refresh();
        // Keys and a click follow the paint because they use the same scales to place the cursor
        // and its label. Whatever the data, the cursor index must not fall below 0 and the plot
        // must keep some width.
        QTest::keyClick(graph.picture(), Qt::Key_Right);
        QTest::keyClick(graph.picture(), Qt::Key_Down);
        QTest::mouseClick(graph.picture(), Qt::LeftButton, {}, QPoint(0, 0));
        EXPECT_GE(graph.model().cursorIndex, 0.0f) << c.what;
        EXPECT_GT(graph.model().plotWidth, 0.0f) << c.what;
    }
    EXPECT_EQ(graph.MinY(0), 0.0f);
}

TEST_F(ZetGraphControl, OnlyGapsGiveAnEmptyScaleThatIsWorkedOutAgain)
{
    for (int i = 0; i < 100; ++i)
        graph.setValueY(1, i, NoValue);
    graph.setMaxY(1, 0);
    graph.Refresh();
    EXPECT_EQ(graph.MinY(1), 0.0f);
    EXPECT_EQ(graph.MaxY(1), 0.0f);
    // With nothing but gaps the maximum stayed 0, so the scale is still open and the first real
    // reading sets it: 7 gives 10.
    graph.setValueY(1, 0, 7.0f);
    graph.Refresh();
    EXPECT_EQ(graph.MaxY(1), 10.0f);
}

TEST_F(ZetGraphControl, AnotherSurfaceGetsTheDrawingAndThePictureIsCleared)
{
    RecordingTwipSurface printer(12000, 16000);
    printer.setPrinter(true);
    // 2.4 twips per pixel is 600 pixels to the inch, far from the screen's ratio, so a mix-up of
    // twips and pixels would show.
    printer.setTwipsPerPixel(2.4, 2.4);
    graph.setEventX(0, 0, Day0 + 120 * OneSecond);
    graph.setEventFlag(0, 0, "ALARM");
    graph.setEventCount(0, 1);
    graph.setEventVisible(0, true);
    graph.setDrawObj(&printer);
    graph.setSetDrawLeft(300);
    graph.setSetDrawTop(4000);
    graph.setSetDrawWidth(11000);
    graph.setSetDrawHeight(6000);
    graph.Refresh();

    const QList<RecordedOp> boxes = printer.opsOf(RecordedOp::Kind::Box);
    ASSERT_EQ(boxes.size(), 1);
    // The plot starts right of one scale column of 500 + 180 twips for each of the two series, and
    // 300 more: 300 + 1360 + 300 = 1960.
    EXPECT_EQ(boxes[0].x1, 300 + 2 * (500 + 180) + 300);
    EXPECT_EQ(boxes[0].y1, 4000 + 120);
    // On paper the plot ends where half its last time label still fits in
    // the rectangle.
    const QString lastLabel = ZetGraphFormat::date(Day0 + (graph.SampleCount() - 1) * OneSecond * 60, "mm/dd hh:nn:ss");
    EXPECT_EQ(boxes[0].x2, 300 + 11000 - printer.textWidth(lastLabel) / 2);
    const QList<RecordedOp> markers = printer.opsOf(RecordedOp::Kind::Polygon);
    ASSERT_EQ(markers.size(), 1);
    // The polygon's points are recorded in device pixels while the box is in twips, hence the
    // division.
    EXPECT_EQ(markers[0].points[0].x(), qRound(graph.xPos(120) / 2.4)) << "in the printer's own pixels";

    QImage blank(graph.Picture().size(), QImage::Format_RGB32);
    blank.fill(Qt::white);
    EXPECT_EQ(graph.Picture(), blank);

    const qsizetype ops = printer.ops().size();
    graph.resize(500, 250);
    EXPECT_EQ(printer.ops().size(), ops) << "a resize never draws on the page";
    // From here on the control draws on its own picture again, and it no longer holds the address
    // of the local printer.
    graph.setDrawObj(nullptr);
    graph.Refresh();
    EXPECT_NE(graph.Picture().pixelColor(0, 0), QColor());
}

TEST_F(ZetGraphControl, ColoursAreLongRgbValues)
{
    graph.setScaleColor(1);
    graph.setBackColor(15790320);
    graph.setCursorColor(16728128);
    EXPECT_EQ(graph.BackColor(), 15790320u);
    // Red is in the lowest byte: 16728128 is FF4040 in hexadecimal, which gives red 64, green 64
    // and blue 255, not the other way round.
    EXPECT_EQ(LongRgb::toQColor(graph.CursorColor()), QColor(64, 64, 255));
    graph.Refresh();
    EXPECT_EQ(graph.Picture().pixelColor(1, 1), QColor(240, 240, 240));
    EXPECT_EQ(graph.ValueColor(1), LongRgb::make(0, 128, 0));
    // Only series 0 and 1 exist; an index past them reads as 0 or an empty name instead of
    // failing.
    EXPECT_EQ(graph.ValueColor(7), 0u);
    EXPECT_TRUE(graph.ValueName(7).isEmpty());
    graph.setSampleVisible(7, false);
    EXPECT_FALSE(graph.SampleVisible(7));
}

TEST_F(ZetGraphControl, FullScaleLeftOutIsTenAndScalesPastTheSeriesAreIgnored)
{
    graph.Clear();
    graph.AddSample("G", 0, "##0.0"); // full scale 10: the scale rounds to tens
    graph.AddSample("H", 0, "##0.0", 5.0f);
    for (int i = 0; i < 3; ++i) {
        graph.setValueX(i, Day0 + i * 60 * OneSecond);
        graph.setValueY(0, i, i == 2 ? 25.3f : 0.0f);
        graph.setValueY(1, i, i == 2 ? 25.3f : 0.0f);
    }
    graph.setSampleCount(3);
    graph.setMinY(2, 7.0f);
    graph.setMaxY(2, 70.0f);
    graph.Refresh();
    // Both series hold the same readings, so the difference comes from the full scale alone: 10
    // rounds the maximum to tens and gives 40, while 5 gives 31.
    EXPECT_EQ(graph.MaxY(0), 40.0f);
    EXPECT_EQ(graph.MaxY(1), 31.0f);
    EXPECT_EQ(graph.MinY(2), 0.0f) << "the spare slot keeps its scale";
    EXPECT_EQ(graph.MaxY(2), 0.0f);
    EXPECT_EQ(graph.SampleDataCount(), 2);
    // A count above the number of series added is ignored, so it stays at 2.
    graph.setSampleDataCount(5);
    EXPECT_EQ(graph.SampleDataCount(), 2);
}

TEST_F(ZetGraphControl, OnlyChangedPropertiesArePersisted)
{
    EXPECT_TRUE(graph.persistedProperties().isEmpty());
    graph.setBorderStyle(0);
    graph.setEnabled(false);
    const QVariantMap stored = graph.persistedProperties();
    // The parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(stored, (QVariantMap{{"BorderStyle", 0}, {"Enabled", false}}));
    uclZetGraph other;
    other.applyPersistedProperties(stored);
    EXPECT_EQ(other.BorderStyle(), 0);
    // A property missing from the stored map keeps the default of the new control.
    EXPECT_EQ(other.Appearance(), 1);
    EXPECT_FALSE(other.Enabled());
}
