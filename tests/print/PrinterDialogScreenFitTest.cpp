// The printer choice opens on its owner's screen by the main window's rule:
// centred on the screen's available area and wholly inside it, at the
// operator's font where it fits.
#include "support/ScreenFit.h"

#include "common/AppSettings.h"
#include "common/FontSizes.h"
#include "print/frmSetPrinter.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

TEST(PrinterDialogScreenFitTest, AtTheLargestFontOnEveryScreen)
{
    const AppSettingsData previous = AppSettings();
    AppSettings().Font.Size = FontSizes::Largest;
    std::vector<screenfit::ScreenSize> sizes = screenfit::SmallScreens;
    sizes.push_back(screenfit::ReferenceScreen);
    for (const screenfit::ScreenSize size : sizes) {
        SCOPED_TRACE(screenfit::Name(size));
        screenfit::Owner owner(screenfit::Screen(size));
        frmSetPrinter dialog({QStringLiteral("Print to PDF"), QStringLiteral("HP LaserJet 4250 PCL6")}, 1, &owner);
        dialog.show();
        QApplication::processEvents();
        EXPECT_EQ(screenfit::Report(&dialog, {dialog.lblTitle, dialog.cmbList, dialog.cmdOK, dialog.cmdCan}), "");
        EXPECT_DOUBLE_EQ(dialog.cmdOK->font().pointSizeF(), FontSizes::Largest);
    }
    AppSettings() = previous;
}
