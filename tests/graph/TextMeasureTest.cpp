// The room a widget needs for a line is measured from its advance and its
// last letter's overhang where that letter stands as a glyph of its own,
// and laid out otherwise: both must give the room the text layout takes.
#include "graph/TextMeasure.h"

#include <QFont>
#include <QString>

#include <gtest/gtest.h>

TEST(TextMeasure, ALineEndingInJoinedLettersTakesItsLaidOutRoom)
{
    // The faces draw "ff", "fi" and "fl" as one glyph (and "ffi", "ffl").
    const QString texts[] = {QStringLiteral("Power Off"), QStringLiteral("Sensor On/Off"),   QStringLiteral("Diff"),
                             QStringLiteral("Staff"),     QStringLiteral("Profi"),           QStringLiteral("Waffl"),
                             QStringLiteral("Baffi"),     QStringLiteral("ffffffffffffffff")};
    for (const char* family : {"Arial", "DejaVu Sans", "Liberation Serif"})
        for (const double points : {7.5, 8.0, 9.0, 11.0, 14.0})
            for (const bool italic : {false, true}) {
                QFont font(QString::fromLatin1(family));
                font.setPointSizeF(points);
                font.setItalic(italic);
                const TextMeasure::Room room(font);
                for (const QString& text : texts)
                    EXPECT_DOUBLE_EQ(room.width(text), TextMeasure::LaidOutRoom(text, font))
                        << family << " " << points << (italic ? " italic " : " ") << text.toStdString();
            }
}

TEST(TextMeasure, TheAdvanceOfATextIsThatOfItsWidestLine)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(9.0);
    const QFontMetricsF metrics(font);
    const double alarm = metrics.horizontalAdvance(QStringLiteral("ALARM"));
    const double warning = metrics.horizontalAdvance(QStringLiteral("WARNING"));
    EXPECT_DOUBLE_EQ(TextMeasure::Advance(QStringLiteral("ALARM"), metrics), alarm);
    EXPECT_DOUBLE_EQ(TextMeasure::Advance(QStringLiteral("WARNING\nALARM"), metrics), warning);
    EXPECT_DOUBLE_EQ(TextMeasure::Advance(QStringLiteral("ALARM\r\nWARNING"), metrics), warning);
    EXPECT_DOUBLE_EQ(TextMeasure::Advance(QString(), metrics), 0.0);
}
