// A demo picture of the graph as the Log Browse page shows it: two gases,
// one with a gap in its record, events of both, the cursor with its readout.
// It is written to the test's temporary folder and, when MV4820_DEMO_DIR
// names a folder, there too, so that anyone can look at it.
#include "GraphFixtures.h"
#include "support/TempFolder.h"

#include "graph/LongRgb.h"
#include "graph/uclZetGraph.h"

#include <QDir>
#include <QImage>
#include <QLocale>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using GraphFixtures::Day0;
using GraphFixtures::OneSecond;

namespace {

constexpr int Samples = 240;  // four hours of one-minute samples
constexpr int GapFirst = 100; // O2 has no value from here ...
constexpr int GapLast = 119;  // ... to here
constexpr int CursorAt = 60;

float methane(int i)
{
    // A leak that builds up, peaks and is ventilated away.
    const double rise = 40.0 * std::exp(-std::pow((i - 150) / 30.0, 2));
    return static_cast<float>(2.0 + rise + 0.8 * std::sin(i / 5.0));
}

float oxygen(int i)
{
    return static_cast<float>(20.9 - 0.02 * methane(i) + 0.1 * std::sin(i / 9.0));
}

void addEvent(uclZetGraph& graph, int s, int k, int sample, const QString& label)
{
    graph.setEventX(s, k, Day0 + sample * 60 * OneSecond);
    graph.setEventFlag(s, k, label);
}

void fillDemo(uclZetGraph& graph)
{
    // The program's default look: grey back, near-black scales, blue cursor.
    graph.setScaleColor(1);
    graph.setBackColor(15790320);
    graph.setCursorColor(16728128);
    QFont font = graph.font();
    font.setBold(true);
    graph.setFont(font);

    graph.Clear();
    graph.AddSample("CH4", LongRgb::make(0, 0, 160), "##0", 100.0f);
    graph.AddSample("O2", LongRgb::make(192, 0, 0), "#0.0", 25.0f);
    graph.setEventVisible(0, true);
    graph.setEventVisible(1, true);
    graph.setTitleTop("Data Browse (DEMO-01) - Interval Trend");
    graph.setTitleBottom("Sampling Date/Time: 2023/03/15 00:00:00 to 2023/03/15 03:59:00");
    for (int i = 0; i < Samples; ++i)
        graph.setValueX(i, Day0 + i * 60 * OneSecond);
    for (int i = 0; i < Samples; ++i) {
        graph.setValueY(0, i, methane(i));
        graph.setValueY(1, i, i >= GapFirst && i <= GapLast ? ZetGraph::NoValue : oxygen(i));
    }
    addEvent(graph, 0, 0, 128, "WARNING");
    addEvent(graph, 0, 1, 141, "ALARM");
    addEvent(graph, 0, 2, 178, "WARNING");
    graph.setEventCount(0, 3);
    addEvent(graph, 1, 0, GapFirst, "Fail(Air)");
    addEvent(graph, 1, 1, GapLast + 1, "CAL ON");
    graph.setEventCount(1, 2);
    graph.setSampleCount(Samples);
    graph.setZoom(1);
    graph.setMinX(0);
    graph.setMaxX(0);
    graph.setMinY(0, 0);
    graph.setMaxY(0, 0);
    graph.Refresh();
}

QStringList destinations(const TempFolder& temp)
{
    QStringList folders{temp.path()};
    const QString demoDir = qEnvironmentVariable("MV4820_DEMO_DIR");
    if (!demoDir.isEmpty() && QDir().mkpath(demoDir))
        folders.append(demoDir);
    return folders;
}

int distinctColours(const QImage& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    return static_cast<int>(colours.size());
}

bool hasColour(const QImage& image, const QColor& colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour)
                return true;
    return false;
}

} // namespace

TEST(ZetGraphDemo, RendersAPictureOfTwoGasesWithEvents)
{
    const QLocale saved;
    QLocale::setDefault(QLocale::c());
    TempFolder temp;
    ASSERT_TRUE(temp.isValid());

    uclZetGraph graph;
    graph.resize(960, 480);
    fillDemo(graph);
    graph.show();
    graph.picture()->setFocus();
    for (int i = 0; i < CursorAt; ++i)
        QTest::keyClick(graph.picture(), Qt::Key_Right);
    const QImage shown = graph.picture()->grab().toImage();
    QLocale::setDefault(saved);

    for (const QString& folder : destinations(temp)) {
        const QString file = QDir(folder).filePath("zetgraph-demo.png");
        ASSERT_TRUE(shown.save(file)) << file.toStdString();
        const QImage back(file);
        EXPECT_EQ(back.size(), graph.picture()->size()) << file.toStdString();
    }

    EXPECT_EQ(shown.size(), graph.contentsRect().size()) << "the picture fills the control inside its border";
    EXPECT_GT(distinctColours(shown), 8) << "a blank or one-colour picture";
    EXPECT_TRUE(hasColour(shown, QColor(0, 0, 160))) << "CH4 line";
    EXPECT_TRUE(hasColour(shown, QColor(192, 0, 0))) << "O2 line";
    EXPECT_EQ(graph.cursorPlacement().readout, "[03/15 01:00:00]\r\nCH4 : 2\r\nO2 : 20.9\r\n");
    EXPECT_EQ(graph.Picture().pixelColor(2, 2), QColor(240, 240, 240)) << "the saved plot has the back colour";
}
