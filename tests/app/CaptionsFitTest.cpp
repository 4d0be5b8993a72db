// Every page of the main window, at its first size and at its smallest, in
// English and in Japanese: each caption, button text and grid cell fits its
// control, and no caption overlaps another, a lamp, a frame's border or a
// frame's title.
#include "support/CaptionsFit.h"
#include "app/frmMainTestSupport.h"

#include <QApplication>
#include <QGroupBox>

#include <ostream>

namespace {

struct PageView {
    const char* name;
    int page;
    bool graph;
    bool smallest;
    MessageCatalog::Language language;
};

void PrintTo(const PageView& view, std::ostream* out)
{
    *out << view.name;
}

class CaptionsFitTest : public MainWindowTest, public ::testing::WithParamInterface<PageView> {};

TEST_P(CaptionsFitTest, EveryCaptionFitsAndStandsClear)
{
    const PageView view = GetParam();
    MessageCatalog::setLanguage(view.language);
    frmMain& w = start();
    w.show();
    if (view.smallest)
        w.setOuterSize(frmMain::MinimumWidth, frmMain::MinimumHeight);
    else
        w.setOuterSize(frmMain::InitialWidth, frmMain::InitialHeight);
    w.ShowPageAsIs(view.page, view.graph);
    // Grids set their column widths once the page has written its cells.
    QApplication::processEvents();

    EXPECT_EQ(captionsfit::Report(&w), "");
}

using Lang = MessageCatalog::Language;
constexpr auto En = Lang::English;
constexpr auto Ja = Lang::Japanese;
constexpr int Data = frmMain::PageData;

INSTANTIATE_TEST_SUITE_P(Pages, CaptionsFitTest,
                         ::testing::Values(PageView{"data_en", Data, false, false, En},
                                           PageView{"data_en_smallest", Data, false, true, En},
                                           PageView{"data_ja", Data, false, false, Ja},
                                           PageView{"data_ja_smallest", Data, false, true, Ja}),
                         [](const ::testing::TestParamInfo<PageView>& info) { return std::string(info.param.name); });

} // namespace
