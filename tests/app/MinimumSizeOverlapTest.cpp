// At the smallest window, in both languages, captions do not run under the
// controls beside them.
#include "app/frmMainTestSupport.h"

#include "app/LampShape.h"
#include "app/UiShared.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

class MinimumSizeOverlapTest : public MainWindowTest {};

TEST_F(MinimumSizeOverlapTest, CaptionsStayClearOfTheirNeighbours)
{
    for (auto language : {MessageCatalog::Language::English, MessageCatalog::Language::Japanese}) {
        SCOPED_TRACE(language == MessageCatalog::Language::Japanese ? "Japanese" : "English");
        // The framework has already run SetUp once before this body, so each pass takes that state
        // down and builds a new one. The calls stay paired: the framework's own TearDown after the
        // body matches the last SetUp made here.
        TearDown();
        SetUp();
        MessageCatalog::setLanguage(language);
        frmMain& w = start();
        w.setOuterSize(frmMain::MinimumWidth, frmMain::MinimumHeight);
        const double tx = UiShared::twipsPerPixelX(&w);
        // Right edge the caption text needs, in twips: the left edge is already in twips, the size
        // hint is in pixels and is converted. At 15 twips per pixel, a 100 pixel hint adds 1500.
        // The hint is used because a laid-out width would hide text that does not fit.
        const auto textRight = [&](QWidget* c) { return w.twips().Left(c) + c->sizeHint().width() * tx; };

        w.ShowPageAsIs(frmMain::PageDownload);
        for (int lamp = 1; lamp < 4; ++lamp) {
            constexpr int captionOf[] = {0, 1, 8, 9};
            EXPECT_LE(textRight(w.lblStatus[captionOf[lamp - 1]]), w.twips().Left(w.shpStatus[lamp])) << lamp;
        }

        w.ShowPageAsIs(frmMain::PageBrowse);
        EXPECT_LE(textRight(w.chkOutline), w.twips().Left(w.cmdBrowse[0]));

        w.ShowPageAsIs(frmMain::PageHistory);
        const double titleBottom =
            w.fraMenu[frmMain::PageHistory]->fontMetrics().height() * UiShared::twipsPerPixelY(&w);
        // One twip of slack absorbs rounding between pixels and twips.
        EXPECT_GE(w.twips().Top(w.fraMenu41) + 1, titleBottom);
        window.reset();
        modMain::CloseLogDatabase();
    }
}

} // namespace
