// The printer choice shows its caption, its buttons and the chosen printer's
// name whole; its texts are the same in both languages and it has one size.
#include "support/CaptionsFit.h"

#include "print/frmSetPrinter.h"

#include <QApplication>

#include <gtest/gtest.h>

TEST(PrinterDialogCaptionsFitTest, CaptionsAndButtonsFit)
{
    frmSetPrinter dialog({QStringLiteral("Print to PDF"), QStringLiteral("HP LaserJet 4250 PCL6")}, 1);
    dialog.show();
    QApplication::processEvents();
    captionsfit::SavePicture(&dialog, QStringLiteral("printer-list"));
    EXPECT_EQ(captionsfit::Report(&dialog), "");
}
