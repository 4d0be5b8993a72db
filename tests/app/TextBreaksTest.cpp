// A cell's text is measured from its advance and its last letter's overhang
// where that letter allows it, and laid out as the style does otherwise:
// both must give the width the style's layout gives.
#include "app/TextBreaks.h"

#include <QFont>
#include <QString>

#include <gtest/gtest.h>

TEST(TextBreaks, EveryWidthIsTheWidthTheStyleLaysOut)
{
    const QString texts[] = {QStringLiteral("Test Result"),
                             QStringLiteral("iv04070000_WWWWWWWWWWWWWWWWWWWW"),
                             QStringLiteral("1/22/21 08:25:07"),
                             QStringLiteral("CH4(100.0%LEL)"),
                             QStringLiteral("Fail(Air)"),
                             QStringLiteral("f"),
                             QStringLiteral("Fly over the lazy dog/"),
                             QStringLiteral("ends in a space "),
                             QStringLiteral("\u30b7\u30ea\u30a2\u30eb\u756a\u53f7"),
                             QStringLiteral("\u30c6\u30b9\u30c8 WAVY"),
                             QStringLiteral("")};
    for (const char* family : {"Arial", "DejaVu Sans", "Liberation Serif"})
        for (const double points : {8.0, 9.0, 11.0, 13.0, 14.0})
            for (const bool italic : {false, true}) {
                QFont font(QString::fromLatin1(family));
                font.setPointSizeF(points);
                font.setItalic(italic);
                for (const QString& text : texts)
                    EXPECT_DOUBLE_EQ(TextBreaks::Width(text, font), TextBreaks::LaidOutWidth(text, font))
                        << family << " " << points << (italic ? " italic " : " ") << text.toStdString();
            }
}
