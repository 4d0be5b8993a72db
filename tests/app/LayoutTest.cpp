// The main window's layout numbers, compared with the layout rules for a
// window of known client size.
#include "frmMainTestSupport.h"

#include "app/FlexGrid.h"
#include "app/KeyedTreeWidget.h"
#include "app/LampShape.h"
#include "app/LogBox.h"
#include "app/UiShared.h"
#include "common/Rounding.h"
#include "graph/uclZetGraph.h"
#include "model/clsInstrument.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {
// Positions are compared in twips with their fractions, so the tolerance takes up only
// floating-point error. One pixel is 15 twips at 96 dpi, so a position rounded to pixels would
// show.
constexpr double Tol = 1e-6;
// Column widths are whole twips, so an expected width is rounded here first. A half goes to the
// even neighbour: 2.5 gives 2 and 3.5 gives 4.
int whole(double v)
{
    return int(roundHalfEven(v));
}
} // namespace

// Lays out one page of the main window and reads the result back in twips. The readers below use
// `window` unchecked, so start() or arranged() has to run before them.
class LayoutTest : public MainWindowTest {
protected:
    // A window of 1000 x 700 pixels, the page shown alone.
    frmMain& arranged(int page)
    {
        // A window that exists is used again. A test can therefore call start(), set columns or
        // flags on the window, and have them laid out here.
        frmMain& w = window ? *window : start();
        w.resize(1000, 700);
        for (QGroupBox* frame : w.fraMenu)
            frame->setVisible(false);
        w.fraMenu[page]->setVisible(true);
        // A hidden widget gets its resize event only once it is shown, so the layout is run by
        // hand, after the page's visibility is set.
        w.ArrangeControls();
        return w;
    }
    TwipRect rect(const QWidget* widget) const { return window->twips().rect(widget); }
    double tpp() const { return UiShared::twipsPerPixelX(window.get()); }
    // Page 0 stands for all the pages, as they share one rectangle; the first test below holds
    // them to that.
    double W() const { return rect(window->fraMenu[0]).Width; }
    double H() const { return rect(window->fraMenu[0]).Height; }
};

TEST_F(LayoutTest, PagesShareOneRectangleAndTheSideButtonsFormAColumn)
{
    frmMain& w = arranged(frmMain::PageDownload);
    const double SW = 1000 * tpp();
    const double SH = 700 * tpp();
    const double S = SW * 0.12;
    for (QGroupBox* page : w.fraMenu) {
        const TwipRect r = rect(page);
        EXPECT_NEAR(r.Left, 0, Tol);
        EXPECT_NEAR(r.Top, 120, Tol);
        EXPECT_NEAR(r.Width, SW - S - 240, Tol);
        EXPECT_NEAR(r.Height, SH - 180, Tol);
    }
    // The 840 twips are 180 above the column, five gaps of 120 and 60 below. At 15 twips a pixel
    // SH is 10500 and h is 1610, so the last button ends at 180 + 5 * 1730 + 1610 = 10440, which
    // is SH - 60.
    const double h = (SH - 840) / 6;
    for (int k = 0; k < 6; ++k) {
        const TwipRect r = rect(w.cmdInst[k]);
        EXPECT_NEAR(r.Left, SW - S - 120, Tol) << k;
        EXPECT_NEAR(r.Top, 180 + k * (h + 120), Tol) << k;
        EXPECT_NEAR(r.Width, S, Tol) << k;
        EXPECT_NEAR(r.Height, h, Tol) << k;
    }
    // The column ends 60 twips above the bottom of the client area.
    EXPECT_NEAR(rect(w.cmdInst[5]).Bottom(), SH - 60, Tol);
}

TEST_F(LayoutTest, TheWindowIsKeptAtItsMinimumSizeEachSideOnItsOwn)
{
    frmMain& w = start();
    w.resize(500, 1000);
    w.ArrangeControls();
    // The window has whole pixels and the minimum is given in twips, so the side that was raised
    // may differ by up to a pixel. The other side must stay exactly as set.
    EXPECT_NEAR(w.Width(), frmMain::MinimumWidth, tpp());
    EXPECT_NEAR(w.Height(), 1000 * tpp(), Tol);
    w.resize(1000, 300);
    w.ArrangeControls();
    EXPECT_NEAR(w.Width(), 1000 * tpp(), Tol);
    EXPECT_NEAR(w.Height(), frmMain::MinimumHeight, tpp());
}

TEST_F(LayoutTest, AMinimisedWindowMovesNothing)
{
    frmMain& w = arranged(frmMain::PageDownload);
    const TwipRect before = rect(w.cmdInst[0]);
    w.setWindowState(Qt::WindowMinimized);
    // This size would give other button positions if the layout ran, so equal numbers afterwards
    // show that it was skipped.
    w.resize(1200, 900);
    w.ArrangeControls();
    const TwipRect after = rect(w.cmdInst[0]);
    EXPECT_EQ(after.Left, before.Left);
    EXPECT_EQ(after.Height, before.Height);
}

TEST_F(LayoutTest, DownloadPageInNormalAndFactoryMode)
{
    for (bool factory : {false, true}) {
        SCOPED_TRACE(factory);
        // The mode is set before arranged() builds this round's window, so it holds for both the
        // start and the layout.
        Globals::FactoryMode = factory;
        frmMain& w = arranged(frmMain::PageDownload);
        const TwipRect log = rect(w.rtbLog);
        EXPECT_NEAR(log.Top, rect(w.lblTitle[0]).Bottom() + 120, Tol);
        EXPECT_NEAR(log.Width, W() * 0.6, Tol);
        EXPECT_NEAR(log.Height, H() * 0.55, Tol);
        EXPECT_NEAR(rect(w.shpStatus[2]).Left, W() * 0.6 / 2, Tol);
        EXPECT_NEAR(rect(w.lblStatus[9]).Left, rect(w.shpStatus[3]).Right() + 60, Tol);
        EXPECT_NEAR(rect(w.fraDown[3]).Height, H() - log.Top - log.Height - 240, Tol);
        const TwipRect commands = rect(w.fraDown[2]);
        EXPECT_NEAR(commands.Left, log.Right() + 60, Tol);
        EXPECT_NEAR(commands.Width, W() - log.Width - 240, Tol);
        // Factory mode divides the frame into more parts, so its buttons are lower. For a frame of
        // 6000 twips they are 4920 / 12 = 410 high, against 5100 / 9, about 567, in normal mode.
        const double buttonHeight = factory ? (commands.Height - 1080) / 12 : (commands.Height - 900) / 9;
        EXPECT_NEAR(rect(w.cmdDown[0]).Height, buttonHeight, Tol);
        EXPECT_NEAR(rect(w.cmdDown[4]).Top, 240 + 4 * (buttonHeight + 120), Tol);
        // Two button places below cmdDown(5), whether it shows or not.
        EXPECT_NEAR(rect(w.cmdInportDat).Top, rect(w.cmdDown[5]).Top + (buttonHeight + 120) * 2, Tol);
        // The widget's own flag is asked because isVisible() is false for a child as long as its
        // window is not on screen.
        EXPECT_EQ(UiShared::isShownFlag(w.cmdDown[5]), factory);
        EXPECT_EQ(UiShared::isShownFlag(w.picOptionToVelmar), factory);
        const TwipRect centre = rect(w.fraDown3Ceneter);
        // Centred in the frame, then moved up by 240: in a frame of 3000 a block of 1000 starts at
        // 1500 - 500 - 240 = 760.
        EXPECT_NEAR(centre.Top, rect(w.fraDown[3]).Height / 2 - centre.Height / 2 - 240, Tol);
        if (factory) {
            EXPECT_NEAR(rect(w.picOptionToVelmar).Top, centre.Bottom(), Tol);
        }
        // Without this, arranged() would find the window of this round and use it again for the
        // next mode.
        window.reset();
        modMain::CloseLogDatabase();
    }
}

TEST_F(LayoutTest, InstrumentsPageSharesTheGridsOnlyWithTheBumpFunction)
{
    for (int bump : {0, 1}) {
        SCOPED_TRACE(bump);
        frmMain& w = start();
        // The layout chooses between one grid and two by this value, so it is set before
        // arranged() runs.
        w.Instrument().setBumpFunction(qint16(bump));
        arranged(frmMain::PageInstrument);
        const TwipRect frame = rect(w.fraInst);
        // G is what the page has left for the grids beside the frame, after a gap of 120 on either
        // side of them.
        const double G = W() - frame.Left - frame.Width - 240;
        const TwipRect inst = rect(w.vfgInst);
        EXPECT_NEAR(inst.Left, frame.Right() + 120, Tol);
        EXPECT_NEAR(inst.Width, G, Tol);
        // With both grids shown each has about half the frame's height. For a frame of 6000 the
        // upper one is 2880 high and the lower one starts at 3360.
        EXPECT_NEAR(inst.Height, bump ? frame.Height / 2 - 120 : frame.Height - 120, Tol);
        EXPECT_EQ(UiShared::isShownFlag(w.vfgBump), bump == 1);
        if (bump) {
            EXPECT_NEAR(rect(w.vfgBump).Top, inst.Height + 480, Tol);
        }
        // Five columns: 19, 25, 12, 12 percent; the last keeps its width.
        EXPECT_EQ(w.vfgInst->ColWidth(0), whole(G * 0.19));
        EXPECT_EQ(w.vfgInst->ColWidth(3), whole(G * 0.12));
        EXPECT_EQ(w.vfgInst->ColWidth(4), -1);
        // Checked in both rounds: the bump grid gets its column widths even while it is hidden.
        EXPECT_EQ(w.vfgBump->ColWidth(2), whole(rect(w.vfgBump).Width * 0.12));
        const int n = w.vfgInstSensor->Cols();
        const double sensor = rect(w.vfgInstSensor).Width;
        EXPECT_EQ(w.vfgInstSensor->ColWidth(0), whole(sensor * 0.25));
        // Column 0 takes a quarter and the other n - 1 columns share the rest, so five columns
        // give 18.75 percent each. This needs at least three columns; with two, n - 2 would be
        // column 0 again and the two expectations would clash.
        EXPECT_EQ(w.vfgInstSensor->ColWidth(n - 2), whole(sensor * 0.75 / (n - 1)));
        // The last column fills the rest of the grid (100 twips cut it).
        EXPECT_EQ(w.vfgInstSensor->ColWidth(n - 1), -1);
        window.reset();
        modMain::CloseLogDatabase();
    }
}

TEST_F(LayoutTest, AlarmPointGridsLastShownColumnTakesTheFreeRoom)
{
    // Filled for an instrument, the grid hides its last two columns.
    frmMain& w = start();
    // The widths are compared on screen at the end, so the window has to be shown and the pending
    // events handled before the viewport is measured.
    w.show();
    w.vfgInstSensor->setCols(5);
    w.vfgInstSensor->model().setColHidden(3, true);
    w.vfgInstSensor->model().setColHidden(4, true);
    arranged(frmMain::PageInstrument);
    QApplication::processEvents();
    // Columns 3 and 4 are hidden, so column 2 is the last one in view and is left at -1 to
    // stretch.
    EXPECT_EQ(w.vfgInstSensor->ColWidth(2), -1);
    // columnWidth() gives pixels on screen, unlike ColWidth(), so the sum can be compared with the
    // viewport: no gap is left and nothing runs over the edge.
    int shown = 0;
    for (int c = 0; c < 3; ++c)
        shown += w.vfgInstSensor->columnWidth(c);
    EXPECT_EQ(shown, w.vfgInstSensor->viewport()->width());
}

TEST_F(LayoutTest, InstrumentGridWithAnotherColumnCountKeepsItsWidths)
{
    frmMain& w = start();
    // The percentages belong to the grid of five columns; with four, each column stays at -1.
    w.vfgInst->setCols(4);
    arranged(frmMain::PageInstrument);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(w.vfgInst->ColWidth(c), -1) << c;
}

TEST_F(LayoutTest, DataPageDetailColumnsByLanguage)
{
    struct Case {
        MessageCatalog::Language language;
        int cols;
        std::vector<double> fractions; // -1: unchanged
    };
    // Both the language and the column count choose the widths. English with five columns gives
    // out 0.25 + 3 * 0.175 = 0.775, which leaves 0.225 for the last column. Six columns match no
    // rule, so nothing is set.
    const std::vector<Case> cases = {
        {MessageCatalog::Language::English, 5, {0.25, 0.7 / 4, 0.7 / 4, 0.7 / 4, -1}},
        {MessageCatalog::Language::Japanese, 5, {0.2, 0.2, 0.2, 0.2, -1}},
        {MessageCatalog::Language::Japanese, 3, {0.3, 0.35, -1}},
        {MessageCatalog::Language::English, 6, {-1, -1, -1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cols);
        MessageCatalog::setLanguage(c.language);
        frmMain& w = start();
        w.vfgLog->setCols(c.cols);
        arranged(frmMain::PageData);
        const TwipRect tree = rect(w.tvwLog);
        const TwipRect detail = rect(w.vfgLog);
        EXPECT_NEAR(detail.Left, tree.Right() + 120, Tol);
        // The button starts 60 twips plus 24 percent of the grid's width right of the grid's left
        // edge: 1260 twips in for a grid of 5000.
        EXPECT_NEAR(rect(w.cmdDetail).Left, tree.Right() + 180 + detail.Width * 0.48 / 2, Tol);
        EXPECT_NEAR(rect(w.cmdDetail).Height, H() - detail.Top - detail.Height - 480, Tol);
        for (int col = 0; col < c.cols; ++col) {
            const int expected = c.fractions[col] < 0 ? -1 : whole(detail.Width * c.fractions[col]);
            EXPECT_EQ(w.vfgLog->ColWidth(col), expected) << col;
        }
        window.reset();
        modMain::CloseLogDatabase();
    }
}

TEST_F(LayoutTest, LogBrowseFollowsTheViewAndTheSummary)
{
    struct Case {
        const char* name;
        bool table;
        bool graph;
        bool summary;
    };
    const std::vector<Case> cases = {
        {"table", true, false, false},
        {"graph", false, true, false},
        {"table with summary", true, false, true},
        {"graph with summary", false, true, true},
        {"summary without a view", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frmMain& w = start();
        // Qt does not let the checked button of an exclusive group be unchecked directly. With
        // that off, the case without a view can clear both.
        w.optBrowse[0]->setAutoExclusive(false);
        w.optBrowse[1]->setAutoExclusive(false);
        w.optBrowse[0]->setChecked(c.table);
        w.optBrowse[1]->setChecked(c.graph);
        w.vfgSummary->setVisible(c.summary);
        // Shown beforehand so that the layout has something to hide: without the graph view the
        // box must be gone afterwards, with it the box stays.
        w.chkBrowse[5]->setVisible(true);
        arranged(frmMain::PageBrowse);

        EXPECT_EQ(UiShared::isShownFlag(w.vfgBrowse), c.table);
        EXPECT_EQ(UiShared::isShownFlag(w.zetGraph), c.graph);
        EXPECT_EQ(UiShared::isShownFlag(w.chkEvent), c.table);
        EXPECT_EQ(UiShared::isShownFlag(w.cmbBrowse), c.graph);
        // In graph view the boxes keep what the view gave them.
        EXPECT_EQ(UiShared::isShownFlag(w.chkBrowse[5]), c.graph);
        EXPECT_FALSE(UiShared::isShownFlag(w.chkBrowse[1]));

        const double T0 = rect(w.optBrowse[0]).Bottom();
        const TwipRect browse = rect(w.vfgBrowse);
        if (c.summary) {
            const TwipRect sum = rect(w.vfgSummary);
            EXPECT_NEAR(sum.Top, T0 + 120, Tol);
            // The summary leaves room for a view below it when one is chosen, and takes 80 percent
            // of the page when it stands alone.
            EXPECT_NEAR(sum.Height, H() * ((c.table || c.graph) ? 0.3 : 0.8), Tol);
            EXPECT_NEAR(browse.Top, sum.Bottom() + 120, Tol);
            EXPECT_NEAR(browse.Height, H() - sum.Top - sum.Height - 240, Tol);
            if (c.graph) {
                // The graph is 680 twips lower than the table in the same place, 920 being taken
                // off in place of 240.
                EXPECT_NEAR(rect(w.zetGraph).Height, H() - sum.Top - sum.Height - 920, Tol);
            }
        } else {
            EXPECT_NEAR(browse.Top, T0 + 120, Tol);
            EXPECT_NEAR(browse.Height, H() - T0 - 240, Tol);
            EXPECT_NEAR(rect(w.zetGraph).Height, H() - T0 - 920, Tol);
        }
        EXPECT_NEAR(rect(w.chkBrowse[2]).Left, W() / 2, Tol);
        EXPECT_NEAR(rect(w.chkBrowse[6]).Top, rect(w.chkBrowse[0]).Bottom(), Tol);
        // The row of buttons is measured from the table's right edge, also in graph view, where
        // the table is hidden but still laid out.
        const TwipRect ok = rect(w.cmdBrowse[4]);
        EXPECT_NEAR(ok.Right(), browse.Right(), Tol);
        EXPECT_NEAR(ok.Width, browse.Width * 0.12, Tol);
        EXPECT_NEAR(rect(w.cmdBrowse[3]).Right(), ok.Left - 240, Tol);
        EXPECT_NEAR(rect(w.cmdBrowse[0]).Right(), rect(w.cmdBrowse[2]).Left, Tol);
        window.reset();
        modMain::CloseLogDatabase();
    }
}

TEST_F(LayoutTest, LogBrowseColumnWidthsByColumnCount)
{
    struct Case {
        int cols;
        std::vector<double> fractions; // -1: unchanged
    };
    // The last column gets no width of its own. With nine columns the others take 0.88 of the grid
    // and leave 0.12; a single column is itself the last one, and ten columns match no rule.
    const std::vector<Case> cases = {
        {1, {-1}},
        {4, {0.07, 0.22, 0.355, -1}},
        {9, {0.05, 0.16, 0.07, 0.12, 0.12, 0.12, 0.12, 0.12, -1}},
        {10, std::vector<double>(10, -1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cols);
        frmMain& w = start();
        w.vfgBrowse->setCols(c.cols);
        // The summary keeps two columns in each case, so its widths must come out the same share
        // whatever the table above has.
        w.vfgSummary->setCols(2);
        w.vfgSummary->setVisible(true);
        arranged(frmMain::PageBrowse);
        const double width = rect(w.vfgBrowse).Width;
        for (int col = 0; col < c.cols; ++col) {
            const int expected = c.fractions[col] < 0 ? -1 : whole(width * c.fractions[col]);
            EXPECT_EQ(w.vfgBrowse->ColWidth(col), expected) << col;
        }
        EXPECT_EQ(w.vfgSummary->ColWidth(0), whole(rect(w.vfgSummary).Width * 0.26));
        EXPECT_EQ(w.vfgSummary->ColWidth(1), -1);
        window.reset();
        modMain::CloseLogDatabase();
    }
}

TEST_F(LayoutTest, HistoryPageWithOneOrTwoFrames)
{
    for (bool empty : {false, true}) {
        SCOPED_TRACE(empty);
        frmMain& w = start();
        // Set before the layout, which gives the page to one frame when there is no bump history
        // and splits it at half height otherwise.
        w.BumpHistoryEmpty = empty;
        arranged(frmMain::PageHistory);
        const TwipRect calibration = rect(w.fraMenu41);
        // The frame's caption starts below the page's title (they were drawn
        // over each other), and the frames end inside the page: the lower one
        // used to reach 120 twips below it, its last grid row and its frame
        // cut off.
        const double titleBottom =
            w.fraMenu[frmMain::PageHistory]->fontMetrics().height() * UiShared::twipsPerPixelY(&w);
        EXPECT_GE(calibration.Top + Tol, titleBottom);
        EXPECT_GT(calibration.Top, 120);
        EXPECT_NEAR(calibration.Bottom(), empty ? H() - 60 : H() / 2, Tol);
        EXPECT_NEAR(rect(w.optHistory[1]).Width, W() / 4, Tol);
        EXPECT_NEAR(rect(w.optHistory[1]).Left, 60 + W() / 4 + 120, Tol);
        const TwipRect grid = rect(w.vfgHistory);
        EXPECT_NEAR(grid.Height, calibration.Height - rect(w.optHistory[0]).Bottom() - 120, Tol);
        EXPECT_EQ(w.vfgHistory->ColWidth(0), whole(grid.Width * 0.06));
        // Column 0 takes 6 percent and the remaining 94 are split in three. A grid of 9000 twips
        // gives 540 and then 2820; the last column is left at -1 and fills up.
        EXPECT_EQ(w.vfgHistory->ColWidth(2), whole(grid.Width * 0.94 / 3));
        EXPECT_EQ(w.vfgHistory->ColWidth(3), -1);
        EXPECT_NEAR(rect(w.cmdLastCal).Right(), grid.Right(), Tol);
        EXPECT_NEAR(rect(w.cmdLastCal).Width, grid.Width * 0.142, Tol);
        EXPECT_EQ(UiShared::isShownFlag(w.fraMenu42), !empty);
        if (!empty) {
            EXPECT_NEAR(rect(w.fraMenu42).Top, H() / 2, Tol);
            EXPECT_NEAR(rect(w.fraMenu42).Bottom(), H() - 60, Tol);
            // The same bounds once more in pixels, as the widgets really lie. A child's geometry()
            // is in its parent's coordinates, so it can be held against the parent's rect().
            const QRect page = w.fraMenu[frmMain::PageHistory]->rect();
            EXPECT_TRUE(page.contains(w.fraMenu42->geometry())) << "the lower frame reaches out of the page";
            EXPECT_TRUE(w.fraMenu42->rect().contains(w.vfgBumpHistory->geometry()));
        }
        window.reset();
        modMain::CloseLogDatabase();
    }
}

TEST_F(LayoutTest, OptionPageStatusAndCalibrationFrames)
{
    for (auto language : {MessageCatalog::Language::English, MessageCatalog::Language::Japanese}) {
        MessageCatalog::setLanguage(language);
        frmMain& w = start();
        w.vfgOption->setCols(5);
        arranged(frmMain::PageOption);
        const TwipRect fonts = rect(w.fraOption[0]);
        EXPECT_NEAR(fonts.Width, W() * 0.3, Tol);
        EXPECT_NEAR(fonts.Height, H() * 0.7, Tol);
        const TwipRect status = rect(w.fraOption[1]);
        EXPECT_NEAR(status.Width, W() - fonts.Right() - 360, Tol);
        // The status frame ends above the buttons, so it is shorter than the font frame by a
        // button's height and a gap of 120.
        EXPECT_NEAR(status.Height, fonts.Height - rect(w.cmdOption[0]).Height - 120, Tol);
        EXPECT_NEAR(rect(w.cmdOption[1]).Left, status.Left + status.Width / 4.2 + 120, Tol);
        const double grid = rect(w.vfgOption).Width;
        const bool english = language == MessageCatalog::Language::English;
        // The first column is wider in English, and the other four share what is left. A grid of
        // 8000 gives 1200 and 1700 in English, 1040 and 1740 in Japanese.
        EXPECT_EQ(w.vfgOption->ColWidth(0), whole(grid * (english ? 0.15 : 0.13)));
        EXPECT_EQ(w.vfgOption->ColWidth(3), whole(grid * (english ? 0.85 : 0.87) / 4));
        // The auto-calibration column fills the rest of the grid (100 twips cut it).
        EXPECT_EQ(w.vfgOption->ColWidth(4), -1);

        // The factory calibration frame takes the status frame's place.
        w.fraOption[1]->setVisible(false);
        // `status` and `fonts` were copied before the change, so they still hold the places that
        // this frame is compared with after the second layout.
        w.fraOption[2]->setVisible(true);
        w.ArrangeControls();
        const TwipRect cal = rect(w.fraOption[2]);
        EXPECT_NEAR(cal.Left, status.Left, Tol);
        EXPECT_NEAR(cal.Height, fonts.Height, Tol);
        const TwipRect calGrid = rect(w.vfgCal);
        EXPECT_NEAR(calGrid.Height, cal.Height * 0.7, Tol);
        // In a grid of 9000 twips the second button starts at 3006 and the third at 5883.
        EXPECT_NEAR(rect(w.cmdCal[1]).Left, calGrid.Width - calGrid.Width * 0.666, Tol);
        EXPECT_NEAR(rect(w.cmdCal[2]).Left, calGrid.Width - calGrid.Width * 0.333 - 120, Tol);
        EXPECT_EQ(w.vfgCal->ColWidth(1), whole(calGrid.Width * 0.1));
        window.reset();
        modMain::CloseLogDatabase();
    }
}

// A value box is seen as a box on its pale frame: each of its four edges is
// drawn in a colour apart from the white inside and from the frame around it.
TEST_F(LayoutTest, ValueBoxesShowAllFourEdges)
{
    frmMain& w = arranged(frmMain::PageInstrument);
    QLabel* box = w.lblInst[3]; // the serial number's box
    // grab() draws the box even while the window is not on screen. The image's own size is used
    // below, as it may have more pixels than the widget has units on a scaled display.
    const QImage image = box->grab().toImage();
    const QColor frameColour = w.fraInstCeneter->palette().color(QPalette::Window);
    const auto stands = [&](QPoint at) {
        const QColor c = image.pixelColor(at);
        return c != QColor(Qt::white) && c != frameColour;
    };
    // Each edge is probed at its middle, since a corner pixel belongs to two edges and could hide
    // that one is not drawn.
    const int midX = image.width() / 2, midY = image.height() / 2;
    EXPECT_TRUE(stands({midX, 0})) << "top";
    EXPECT_TRUE(stands({0, midY})) << "left";
    EXPECT_TRUE(stands({midX, image.height() - 1})) << "bottom";
    EXPECT_TRUE(stands({image.width() - 1, midY})) << "right";
}
