// The printer choice shows its caption, its buttons and the chosen printer's
// name whole, at the 9 points it was laid out for, at 12 and at the largest
// size the operator may choose; its texts are the same in both languages and
// it has one size.
#include "support/CaptionsFit.h"

#include "common/AppSettings.h"
#include "print/frmSetPrinter.h"

#include <QApplication>

#include <gtest/gtest.h>

TEST(PrinterDialogCaptionsFitTest, CaptionsAndButtonsFit)
{
    const AppSettingsData previous = AppSettings();
    for (double points : {9.0, captionsfit::LargePoints, captionsfit::LargestPoints}) {
        SCOPED_TRACE(testing::Message() << points << " points");
        AppSettings().Font.Size = float(points);
        frmSetPrinter dialog({QStringLiteral("Print to PDF"), QStringLiteral("HP LaserJet 4250 PCL6")}, 1);
        dialog.show();
        QApplication::processEvents();
        captionsfit::SavePicture(&dialog, QStringLiteral("printer-list-%1pt").arg(points));
        EXPECT_EQ(captionsfit::Report(&dialog), "");
    }
    AppSettings() = previous;
}
