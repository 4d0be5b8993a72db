// The faces the program draws with by default: the stand-ins must have the
// advance widths of the faces the layouts were measured with, or captions are
// cut again.
#include "app/DefaultFaces.h"

#include <QApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace {

// The faces that draw the text, in lower case and sorted (the database keeps
// substitutes in lower case; runs come in no set order).
QStringList facesDrawing(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList faces;
    for (const QGlyphRun& run : layout.glyphRuns())
        faces.append(run.rawFont().familyName().toLower());
    faces.sort();
    return faces;
}

QFont defaultFont()
{
    QFont font(DefaultFaces::latinFace());
    font.setPointSizeF(9);
    return font;
}

TEST(DefaultFacesTest, LatinAndJapaneseTextsAreDrawnWithTheMetricTwins)
{
    struct Case {
        QString text;
        QStringList faces;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("MV-4820 Status 0123456789"), {QStringLiteral("liberation sans")}},
        {QStringLiteral(u"状態"), {QStringLiteral("ipapgothic")}},
        {QStringLiteral(u"自動モード MV-4820"), {QStringLiteral("ipapgothic"), QStringLiteral("liberation sans")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(facesDrawing(c.text, defaultFont()), c.faces) << c.text.toStdString();
}

TEST(DefaultFacesTest, CharactersHaveArialsAdvanceWidths)
{
    // Arial's advances in font units of 2048 to the em; the layouts in twips
    // were measured with these.
    struct Case {
        QChar character;
        int units;
    };
    const std::vector<Case> cases = {
        {QLatin1Char('0'), 1139}, {QLatin1Char('8'), 1139}, {QLatin1Char('M'), 1706}, {QLatin1Char('V'), 1366},
        {QLatin1Char('-'), 682},  {QLatin1Char('a'), 1139}, {QLatin1Char('i'), 455},  {QLatin1Char(' '), 569},
    };
    QFont font = defaultFont();
    font.setPixelSize(2048 / 16); // large enough that hinting hardly rounds
    const QFontMetricsF metrics(font);
    for (const Case& c : cases)
        EXPECT_NEAR(metrics.horizontalAdvance(c.character), c.units / 16.0, 0.01 * c.units / 16.0)
            << QString(c.character).toStdString();
}

TEST(DefaultFacesTest, TheApplicationFontIsTheDefaultFaceAtNinePoints)
{
    EXPECT_EQ(QApplication::font().family(), DefaultFaces::latinFace());
    EXPECT_EQ(QApplication::font().pointSizeF(), 9.0);
}

} // namespace
