// The trend search window opens over the main window at the size and the
// font step the main window takes on the same screen, its whole frame on the
// screen, whatever the operator's size (a size past the largest included).
#include "frmMainTestSupport.h"
#include "support/ScreenFit.h"

#include "trendsearch/frmIntermittence.h"

#include <QPushButton>
#include <QScreen>

#include <string>

namespace {

class TrendSearchBesideMainTest : public MainWindowTest {};

TEST_F(TrendSearchBesideMainTest, TakesTheMainWindowsFontStepInsideTheScreen)
{
    for (const screenfit::ScreenSize size : screenfit::SmallScreens) {
        for (const int points : {13, 14, 20}) {
            SCOPED_TRACE(screenfit::Name(size) + " at " + std::to_string(points));
            TearDown();
            SetUp();
            writeSettings(QStringLiteral("Font\t'Arial'\t%1\tFalse\tFalse\tFalse\n").arg(points));
            frmMain& w = start();
            QScreen* screen = screenfit::Screen(size);
            ASSERT_NE(screen, nullptr);
            // The main window as the operator moved it onto that screen.
            w.setScreen(screen);
            w.ApplyDisplaySettings();
            w.move(screen->availableGeometry().topLeft() + QPoint(20, 40));
            w.show();
            QApplication::processEvents();
            ASSERT_EQ(w.screen(), screen);
            QApplication::processEvents();
            const double mainPoints = w.cmdInst[0]->font().pointSizeF();

            TrendSearchStart start;
            start.Kind = 2;
            start.Width = w.Width();
            start.Height = w.Height();
            frmIntermittence search(std::move(start), &w);
            search.show();
            QApplication::processEvents();
            EXPECT_DOUBLE_EQ(search.cmdBrowse[4]->font().pointSizeF(), mainPoints);
            EXPECT_EQ(screenfit::Report(&search, {search.cmdBrowse[4]}), "");
        }
    }
}

} // namespace
