// Every page of the main window, at its first size and at its smallest, in
// English and in Japanese, at the 9 points the pages were laid out for and at
// the other sizes an operator may choose: each caption, button text and grid
// cell fits its control, and no caption overlaps another, a lamp, a frame's
// border or a frame's title. With MV4820_CAPTION_PICTURES naming a folder,
// each page is saved there as checked
// (main-<page>_<language>[_<points>pt][_smallest].png).
#include "support/CaptionsFit.h"
#include "app/frmMainTestSupport.h"

#include "model/clsInstrument.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

struct PageView {
    std::string name;
    int page;
    bool graph;
    bool smallest;
    MessageCatalog::Language language;
    double points;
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
    if (view.points != 9)
        writeSettings(captionsfit::FontLine(view.points));
    frmMain& w = start();
    w.show();
    if (view.smallest)
        w.setOuterSize(frmMain::MinimumWidth, frmMain::MinimumHeight);
    else
        w.setOuterSize(frmMain::InitialWidth, frmMain::InitialHeight);
    w.ShowPageAsIs(view.page, view.graph);
    // Grids set their column widths once the page has written its cells.
    QApplication::processEvents();

    captionsfit::SavePicture(&w, QStringLiteral("main-%1").arg(QString::fromStdString(view.name)));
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

// Each page in both languages at both sizes, at 9 points and at the smallest,
// a larger and the largest size the font dialog gives the windows.
std::vector<PageView> pageViews()
{
    const struct {
        const char* name;
        int page;
        bool graph;
    } pages[] = {{"download", Download, false},   {"instruments", Instruments, false}, {"data", Data, false},
                 {"browse_table", Browse, false}, {"browse_graph", Browse, true},      {"history", History, false},
                 {"options", Options, false}};
    std::vector<PageView> views;
    for (const auto& page : pages)
        for (double points : {9.0, captionsfit::SmallPoints, captionsfit::LargePoints, captionsfit::LargestPoints})
            for (auto language : {En, Ja})
                for (bool smallest : {false, true}) {
                    const std::string name = captionsfit::ViewName(
                        std::string(page.name) + (language == Ja ? "_ja" : "_en"), points, smallest);
                    views.push_back({name, page.page, page.graph, smallest, language, points});
                }
    return views;
}

INSTANTIATE_TEST_SUITE_P(Pages, CaptionsFitTest, ::testing::ValuesIn(pageViews()),
                         [](const ::testing::TestParamInfo<PageView>& info) { return info.param.name; });

// The option page with the note under the Font button that a font chosen
// since the start shows in the main window from the next start only: the
// note fits its room and stands clear of the buttons, at every size.
class FontNoteCaptionsFitTest : public MainWindowTest, public ::testing::WithParamInterface<PageView> {};

TEST_P(FontNoteCaptionsFitTest, TheNoteFitsUnderTheFontButton)
{
    const PageView view = GetParam();
    MessageCatalog::setLanguage(view.language);
    if (view.points != 9)
        writeSettings(captionsfit::FontLine(view.points));
    frmMain& w = start();
    AppSettings().Font.Size = view.points == 9 ? 12 : 9;
    w.ShowFontNote();
    w.show();
    w.setOuterSize(view.smallest ? frmMain::MinimumWidth : frmMain::InitialWidth,
                   view.smallest ? frmMain::MinimumHeight : frmMain::InitialHeight);
    w.ShowPageAsIs(view.page);
    QApplication::processEvents();
    ASSERT_TRUE(w.lblFontNote->isVisible());
    captionsfit::SavePicture(&w, QStringLiteral("fontnote-%1").arg(QString::fromStdString(view.name)));
    EXPECT_EQ(captionsfit::Report(&w), "");
}

std::vector<PageView> fontNoteViews()
{
    std::vector<PageView> views;
    for (double points : {9.0, captionsfit::SmallPoints, 10.5, captionsfit::LargePoints, captionsfit::LargestPoints})
        for (auto language : {En, Ja})
            for (bool smallest : {false, true}) {
                std::string name =
                    captionsfit::ViewName(language == Ja ? "options_ja" : "options_en", points, smallest);
                if (points == 10.5)
                    name += "_half";
                views.push_back({name, Options, false, smallest, language, points});
            }
    return views;
}

INSTANTIATE_TEST_SUITE_P(Pages, FontNoteCaptionsFitTest, ::testing::ValuesIn(fontNoteViews()),
                         [](const ::testing::TestParamInfo<PageView>& info) { return info.param.name; });

// The pages that show the instrument's identity, with identities of the
// widest letter at the full length the instrument keeps: the download page's
// value boxes, the option page's Serial No and User ID boxes (as typed) and
// its station list. Each shows its identity whole, at every font size.
class WideIdentityCaptionsFitTest : public MainWindowTest, public ::testing::WithParamInterface<PageView> {};

TEST_P(WideIdentityCaptionsFitTest, EveryIdentityShowsWhole)
{
    const PageView view = GetParam();
    MessageCatalog::setLanguage(view.language);
    if (view.points != 9)
        writeSettings(captionsfit::FontLine(view.points));
    frmMain& w = start();
    clsInstrument& model = w.Instrument();
    model.setSerialNo(captionsfit::WideSerialNo);
    model.setStationID(captionsfit::WideId);
    model.setUserID(captionsfit::WideId);
    model.setStationList(0, captionsfit::WideId);
    // A stored log's instrument shows its identity as a connected one does.
    w.SampleLoaded = true;
    w.ShowConnectedIdentity();
    w.ShowOptionPage();
    w.txtOption[0]->setText(captionsfit::WideSerialNo);
    w.txtOption[2]->setText(captionsfit::WideId);
    ASSERT_EQ(w.lblStatus[5]->text(), captionsfit::WideSerialNo);
    ASSERT_EQ(w.lblStatus[6]->text(), captionsfit::WideId);
    ASSERT_EQ(w.cmbStation->currentText(), captionsfit::WideId);
    w.show();
    if (view.smallest)
        w.setOuterSize(frmMain::MinimumWidth, frmMain::MinimumHeight);
    else
        w.setOuterSize(frmMain::InitialWidth, frmMain::InitialHeight);
    w.ShowPageAsIs(view.page);
    QApplication::processEvents();

    captionsfit::SavePicture(&w, QStringLiteral("wide-%1").arg(QString::fromStdString(view.name)));
    EXPECT_EQ(captionsfit::Report(&w), "");
}

std::vector<PageView> wideIdentityViews()
{
    std::vector<PageView> views;
    for (const auto& [name, page] : {std::pair{"download", Download}, std::pair{"options", Options}})
        for (double points : {9.0, captionsfit::SmallPoints, captionsfit::LargePoints, captionsfit::LargestPoints})
            for (auto language : {En, Ja})
                for (bool smallest : {false, true}) {
                    const std::string viewName =
                        captionsfit::ViewName(std::string(name) + (language == Ja ? "_ja" : "_en"), points, smallest);
                    views.push_back({viewName, page, false, smallest, language, points});
                }
    return views;
}

INSTANTIATE_TEST_SUITE_P(Pages, WideIdentityCaptionsFitTest, ::testing::ValuesIn(wideIdentityViews()),
                         [](const ::testing::TestParamInfo<PageView>& info) { return info.param.name; });

} // namespace
