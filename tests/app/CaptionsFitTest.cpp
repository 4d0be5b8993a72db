// Every page of the main window, at its first size and at its smallest, in
// English and in Japanese: each caption, button text and grid cell fits its
// control, and no caption overlaps another, a lamp, a frame's border or a
// frame's title. With MV4820_CAPTION_PICTURES naming a folder, each page is
// saved there as checked (main-<page>_<language>[_smallest].png).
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

    captionsfit::SavePicture(&w, QStringLiteral("main-%1").arg(QString::fromLatin1(view.name)));
    EXPECT_EQ(captionsfit::Report(&w), "");
}

using Lang = MessageCatalog::Language;
constexpr auto En = Lang::English;
constexpr auto Ja = Lang::Japanese;
constexpr int Download = frmMain::PageDownload;
constexpr int Instruments = frmMain::PageInstrument;
constexpr int Data = frmMain::PageData;
constexpr int Browse = frmMain::PageBrowse;
constexpr int History = frmMain::PageHistory;
constexpr int Options = frmMain::PageOption;

INSTANTIATE_TEST_SUITE_P(
    Pages, CaptionsFitTest,
    ::testing::Values(
        PageView{"download_en", Download, false, false, En},
        PageView{"download_en_smallest", Download, false, true, En},
        PageView{"download_ja", Download, false, false, Ja},
        PageView{"download_ja_smallest", Download, false, true, Ja},
        PageView{"instruments_en", Instruments, false, false, En},
        PageView{"instruments_en_smallest", Instruments, false, true, En},
        PageView{"instruments_ja", Instruments, false, false, Ja},
        PageView{"instruments_ja_smallest", Instruments, false, true, Ja}, PageView{"data_en", Data, false, false, En},
        PageView{"data_en_smallest", Data, false, true, En}, PageView{"data_ja", Data, false, false, Ja},
        PageView{"data_ja_smallest", Data, false, true, Ja}, PageView{"browse_table_en", Browse, false, false, En},
        PageView{"browse_table_en_smallest", Browse, false, true, En},
        PageView{"browse_table_ja", Browse, false, false, Ja},
        PageView{"browse_table_ja_smallest", Browse, false, true, Ja},
        PageView{"browse_graph_en", Browse, true, false, En},
        PageView{"browse_graph_en_smallest", Browse, true, true, En},
        PageView{"browse_graph_ja", Browse, true, false, Ja},
        PageView{"browse_graph_ja_smallest", Browse, true, true, Ja}, PageView{"history_en", History, false, false, En},
        PageView{"history_en_smallest", History, false, true, En}, PageView{"history_ja", History, false, false, Ja},
        PageView{"history_ja_smallest", History, false, true, Ja}, PageView{"options_en", Options, false, false, En},
        PageView{"options_en_smallest", Options, false, true, En}, PageView{"options_ja", Options, false, false, Ja},
        PageView{"options_ja_smallest", Options, false, true, Ja}),
    [](const ::testing::TestParamInfo<PageView>& info) { return std::string(info.param.name); });

} // namespace
