#include "app/BusyIndicator.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

QImage picture(BusyIndicator& indicator)
{
    return indicator.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// A frame repaints only the sheet's old and new place: anything that
// changes outside them would stay on the screen as a trace.
TEST(BusyIndicatorTest, EachFrameChangesOnlyWhereTheSheetWasAndIs)
{
    for (const QSize size : {QSize(224, 64), QSize(90, 64), QSize(400, 130)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        BusyIndicator indicator;
        indicator.resize(size);
        indicator.start();
        QImage before = picture(indicator);
        for (int step = 0; step < BusyIndicator::FrameCount; ++step) {
            const QRect dirty = indicator.sheetBounds(indicator.frame());
            indicator.advance();
            const QRect area = dirty.united(indicator.sheetBounds(indicator.frame()));
            const QImage after = picture(indicator);
            int outside = 0;
            for (int y = 0; y < after.height(); ++y) {
                for (int x = 0; x < after.width(); ++x) {
                    if (!area.contains(x, y) && after.pixel(x, y) != before.pixel(x, y))
                        ++outside;
                }
            }
            EXPECT_EQ(outside, 0) << "frame " << indicator.frame();
            before = after;
        }
    }
}

// The folders are drawn once per size: after a resize they stand where a
// new picture of that size puts them.
TEST(BusyIndicatorTest, AResizedPictureIsTheOneOfItsNewSize)
{
    BusyIndicator resized;
    resized.resize(224, 64);
    (void)picture(resized);
    resized.resize(300, 90);

    BusyIndicator fresh;
    fresh.resize(300, 90);
    EXPECT_EQ(picture(resized), picture(fresh));

    resized.start();
    fresh.start();
    for (int step = 0; step < 5; ++step) {
        resized.advance();
        fresh.advance();
    }
    EXPECT_EQ(picture(resized), picture(fresh));
    resized.stop();
    EXPECT_NE(picture(resized), picture(fresh)) << "a stopped picture shows no sheet";
}

} // namespace
