// Layout of the main window: the page frames, the side buttons and the one
// visible page, in twips, recomputed from the window's size and the pages'
// current content on every pass.
#include "app/frmMain.h"

#include "app/FlexGrid.h"
#include "app/KeyedTreeWidget.h"
#include "app/LampShape.h"
#include "app/LogBox.h"
#include "app/UiShared.h"
#include "app/UiTexts.h"
#include "app/WholeIdentity.h"
#include "common/Globals.h"
#include "common/MessageCatalog.h"
#include "common/Rounding.h"
#include "common/SharedFunctions.h"
#include "graph/uclZetGraph.h"
#include "model/clsInstrument.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

using namespace UiTexts;

namespace {

using UiShared::isShownFlag;

// Column widths as fractions of the grid's width, chosen by its column
// count; columns past the list keep their widths.
struct ColumnRule {
    int columns;
    std::vector<double> fractions;
};

// The width of the Instruments page's identity block as laid out.
constexpr double DesignedIdentityWidth = 2400;
// The download page's identity captions and value boxes as laid out, and
// the room kept between the block and its frame's border.
constexpr double DesignedCaptionWidth = 2640;
constexpr double CaptionGap = 60;
constexpr double DesignedValueBoxWidth = 2580;
constexpr double IdentityMargin = 60;
// The option page's identity fields as laid out, right of their captions.
constexpr double OptionFieldLeft = 2760;
constexpr double DesignedFieldWidth = 3000;

int wholeTwips(double value)
{
    return int(roundHalfEven(value));
}

void setFractions(FlexGrid* grid, double width, const std::vector<double>& fractions)
{
    for (int c = 0; c < int(fractions.size()); ++c)
        grid->setColWidth(c, wholeTwips(width * fractions[c]));
}

void applyRules(FlexGrid* grid, double width, const std::vector<ColumnRule>& rules)
{
    for (const ColumnRule& rule : rules) {
        if (rule.columns == grid->Cols()) {
            setFractions(grid, width, rule.fractions);
            return;
        }
    }
}

// Column 0 takes `first`; columns 1 to `lastSpread` share `rest` equally,
// each rest / (n - 1) of the width.
void spreadColumns(FlexGrid* grid, double width, double first, double rest, int lastSpread)
{
    const int n = grid->Cols();
    if (n < 1)
        return;
    grid->setColWidth(0, wholeTwips(width * first));
    for (int c = 1; c <= lastSpread; ++c)
        grid->setColWidth(c, wholeTwips(width * rest / (n - 1)));
}

const std::vector<ColumnRule>& browseColumnRules()
{
    static const std::vector<ColumnRule> rules = {
        {2, {0.29}},
        {3, {0.29, 0.71 / 2}},
        {4, {0.07, 0.22, 0.71 / 2}},
        {5, {0.1, 0.3, 0.2, 0.2}},
        {6, {0.07, 0.19, 0.74 / 4, 0.74 / 4, 0.74 / 4}},
        {7, {0.07, 0.22, 0.14, 0.14, 0.14, 0.14}},
        {8, {0.05, 0.19, 0.75 / 6, 0.75 / 6, 0.75 / 6, 0.75 / 6, 0.75 / 6, 0.75 / 6}},
        {9, {0.05, 0.16, 0.07, 0.12, 0.12, 0.12, 0.12, 0.12}},
    };
    return rules;
}

const std::vector<ColumnRule>& detailColumnRules(bool english)
{
    static const std::vector<ColumnRule> common = {
        {2, {0.3}},
        {3, {0.3, 0.7 / 2}},
        {4, {0.3, 0.7 / 3, 0.7 / 3}},
    };
    static const std::vector<ColumnRule> en = [] {
        auto rules = common;
        rules.push_back({5, {0.25, 0.7 / 4, 0.7 / 4, 0.7 / 4}});
        return rules;
    }();
    static const std::vector<ColumnRule> other = [] {
        auto rules = common;
        rules.push_back({5, {0.2, 0.8 / 4, 0.8 / 4, 0.8 / 4}});
        return rules;
    }();
    return english ? en : other;
}

// The top of a frame's room below its title, in twips from the frame's top.
double titleBottom(const QGroupBox* frame)
{
    return frame->contentsRect().top() * UiShared::twipsPerPixelY(frame);
}

// Centres the block in its frame as the layout asks, but never higher than
// the room below the frame's title: where the frame is short (the smallest
// window) the centred block would run under the title.
void centreBelowTitle(TwipGeometry& g, QWidget* block, const QGroupBox* frame, double topOffset = 0)
{
    g.centreIn(block, g.rect(frame), topOffset);
    g.move(block, std::nullopt, std::max(g.Top(block), titleBottom(frame)));
}

} // namespace

// ---- Sizes of the window in twips ----------------------------------------------

double frmMain::Width() const
{
    return frameGeometry().width() * UiShared::twipsPerPixelX(this);
}

double frmMain::Height() const
{
    return frameGeometry().height() * UiShared::twipsPerPixelY(this);
}

double frmMain::ScaleWidth() const
{
    return width() * UiShared::twipsPerPixelX(this);
}

double frmMain::ScaleHeight() const
{
    return height() * UiShared::twipsPerPixelY(this);
}

void frmMain::setOuterSize(double widthTwips, double heightTwips)
{
    const QSize extra = (frameGeometry().size() - size()).expandedTo(QSize(0, 0));
    const int w = int(std::lround(widthTwips / UiShared::twipsPerPixelX(this))) - extra.width();
    const int h = int(std::lround(heightTwips / UiShared::twipsPerPixelY(this))) - extra.height();
    resize(std::max(1, w), std::max(1, h));
}

int frmMain::VisiblePage() const
{
    for (int i = 0; i < int(fraMenu.size()); ++i) {
        if (isShownFlag(fraMenu[i]))
            return i;
    }
    return -1;
}

// ---- The layout pass -----------------------------------------------------------

void frmMain::ArrangeControls()
{
    if (isMinimized() || arranging_)
        return;
    // Growing the window below raises a resize of its own; this pass goes on
    // with the new size instead.
    arranging_ = true;
    if (Width() < MinimumWidth)
        setOuterSize(MinimumWidth, Height());
    if (Height() < MinimumHeight)
        setOuterSize(Width(), MinimumHeight);

    const double side = ScaleWidth() * 0.12;
    for (QGroupBox* page : fraMenu)
        geometry_.move(page, 0, 120, ScaleWidth() - side - 240, ScaleHeight() - 180);

    const TwipRect page = geometry_.rect(fraMenu[0]);
    switch (VisiblePage()) {
    case PageDownload:
        arrangeDownloadPage(page);
        break;
    case PageInstrument:
        arrangeInstrumentPage(page);
        break;
    case PageData:
        arrangeDataPage(page);
        break;
    case PageBrowse:
        arrangeBrowsePage(page);
        break;
    case PageHistory:
        arrangeHistoryPage(page);
        break;
    case PageOption:
        arrangeOptionPage(page);
        break;
    default:
        break;
    }
    arrangeSideButtons(side);
    arranging_ = false;
}

void frmMain::arrangeSideButtons(double side)
{
    const int n = int(cmdInst.size());
    TwipGeometry& g = geometry_;
    g.move(cmdInst[0], ScaleWidth() - side - 120, 180, side, (ScaleHeight() - 840) / n);
    for (int k = 1; k < n; ++k) {
        const TwipRect previous = g.rect(cmdInst[k - 1]);
        g.move(cmdInst[k], previous.Left, previous.Bottom() + 120, previous.Width, previous.Height);
    }
}

// The value boxes of the connected instrument show any identity the
// instrument accepts whole (a serial number of 20, IDs of 16 of the widest
// letter; at the design width such a serial number was cut): the boxes grow
// where the font needs it. Where the block no longer fits the frame of the
// design width, the captions give up the room they do not use, and what
// still lacks widens the page's left column. Returns the width that column
// needs.
double frmMain::arrangeDownloadIdentity(double designedColumn)
{
    TwipGeometry& g = geometry_;
    const double tx = UiShared::twipsPerPixelX(this);
    const double boxWidth =
        std::max({DesignedValueBoxWidth, WholeIdentity::ValueBoxWidth(lblStatus[5], modMain::SerialNoWidth) * tx,
                  WholeIdentity::ValueBoxWidth(lblStatus[6], modMain::StationIdWidth) * tx,
                  WholeIdentity::ValueBoxWidth(lblStatus[7], modMain::UserIdWidth) * tx});
    // The frame's border and a margin on either side.
    const double frameInset = (fraDown[3]->width() - fraDown[3]->contentsRect().width()) * tx + 2 * IdentityMargin;
    double captionWidth = DesignedCaptionWidth;
    if (captionWidth + CaptionGap + boxWidth + frameInset > designedColumn) {
        double needed = 0;
        // A pixel over the label's own measure: its text may pass it by a fraction.
        for (int k = 2; k <= 4; ++k)
            needed = std::max(needed, (lblStatus[k]->sizeHint().width() + 1) * tx);
        captionWidth =
            std::min(DesignedCaptionWidth, std::max(designedColumn - frameInset - CaptionGap - boxWidth, needed));
    }
    for (int k = 0; k < 3; ++k) {
        g.move(lblStatus[2 + k], std::nullopt, std::nullopt, captionWidth);
        g.move(lblStatus[5 + k], captionWidth + CaptionGap, std::nullopt, boxWidth);
    }
    const double blockWidth = captionWidth + CaptionGap + boxWidth;
    g.move(fraDown3Ceneter, std::nullopt, std::nullopt, blockWidth);
    return blockWidth + frameInset;
}

void frmMain::arrangeDownloadPage(const TwipRect& page)
{
    TwipGeometry& g = geometry_;
    const double W = page.Width;
    const double H = page.Height;

    const double tx = UiShared::twipsPerPixelX(this);
    const double leftWidth = std::max(W * 0.6, arrangeDownloadIdentity(W * 0.6));
    g.move(fraDown[0], 120, 240, leftWidth);
    const double frameWidth = g.Width(fraDown[0]);
    const double lampLefts[] = {120, frameWidth / 4, frameWidth / 2, frameWidth * 3 / 4};
    const int lampLabels[] = {0, 1, 8, 9};
    // A lamp moves right of the caption before it only where that caption
    // (longer in Japanese, at the smallest window) would run under it.
    for (int i = 0; i < 4; ++i) {
        double left = lampLefts[i];
        if (i > 0) {
            QLabel* before = lblStatus[lampLabels[i - 1]];
            left = std::max(left, g.Left(before) + before->sizeHint().width() * tx + 60);
        }
        g.move(shpStatus[i], left, 240);
        g.move(lblStatus[lampLabels[i]], g.rect(shpStatus[i]).Right() + 60, 240);
    }

    g.move(lblTitle[0], 120, g.rect(fraDown[0]).Bottom() + 60);
    g.move(rtbLog, 120, g.rect(lblTitle[0]).Bottom() + 120, leftWidth, H * 0.55);
    const TwipRect log = g.rect(rtbLog);
    g.move(fraDown[3], 120, log.Bottom() + 120, leftWidth, H - log.Top - log.Height - 240);

    g.move(fraDown[1], log.Right() + 60, 240, W - log.Width - 240);
    const TwipRect automatic = g.rect(fraDown[1]);
    g.move(chkAutoLoad[0], 120, 240, automatic.Width - 240, automatic.Height / 5);
    g.move(chkAutoLoad[1], 120, g.rect(chkAutoLoad[0]).Bottom() + 60, automatic.Width - 240, automatic.Height / 5);

    g.move(fraDown[2], log.Right() + 60, automatic.Bottom(), W - log.Width - 240,
           H - automatic.Top - automatic.Height - 120);
    const TwipRect commands = g.rect(fraDown[2]);
    const double buttonHeight = Globals::FactoryMode ? (commands.Height - 1080) / 12 : (commands.Height - 900) / 9;
    g.move(cmdDown[0], 120, 240, commands.Width - 240, buttonHeight);
    for (int i = 1; i < int(cmdDown.size()); ++i) {
        const TwipRect previous = g.rect(cmdDown[i - 1]);
        g.move(cmdDown[i], 120, previous.Bottom() + 120, g.Width(cmdDown[0]), g.Height(cmdDown[0]));
    }

    centreBelowTitle(g, fraDown3Ceneter, fraDown[3], -240);
    if (Globals::FactoryMode) {
        const TwipRect centre = g.rect(fraDown3Ceneter);
        picOptionToVelmar->setVisible(true);
        g.move(picOptionToVelmar, centre.Left, centre.Bottom(), centre.Width);
        cmdDown[5]->setVisible(true);
    } else {
        picOptionToVelmar->setVisible(false);
        cmdDown[5]->setVisible(false);
    }
    const TwipRect last = g.rect(cmdDown[5]);
    g.move(cmdInportDat, 120, last.Top + (last.Height + 120) * 2, g.Width(cmdDown[0]), g.Height(cmdDown[0]));
}

void frmMain::arrangeInstrumentPage(const TwipRect& page)
{
    TwipGeometry& g = geometry_;
    const double W = page.Width;
    const double H = page.Height;

    // The value boxes show an identity whole: where the longest (a serial
    // number of 20, an ID of 16 wide letters) needs more than the design
    // width, the boxes and their frame grow, and the grids beside give way.
    const double tx = UiShared::twipsPerPixelX(this);
    double blockWidth = DesignedIdentityWidth;
    for (QLabel* label : lblInst) {
        if (isShownFlag(label))
            blockWidth = std::max(blockWidth, label->sizeHint().width() * tx);
    }
    for (QLabel* label : lblInst)
        g.move(label, std::nullopt, std::nullopt, blockWidth);
    g.move(fraInstCeneter, std::nullopt, std::nullopt, blockWidth);
    g.move(fraInst, 120, 240, std::max(W * 0.25, blockWidth + 240), H * 0.45);
    const TwipRect frame = g.rect(fraInst);
    centreBelowTitle(g, fraInstCeneter, fraInst);
    const double L = frame.Right() + 120;
    const double G = W - frame.Left - frame.Width - 240;
    const bool bump = Instrument().BumpFunction() == 1;
    if (bump) {
        g.move(vfgInst, L, 360, G, frame.Height / 2 - 120);
        g.move(vfgBump, L, g.Height(vfgInst) + 360 + 120, G, frame.Height / 2 - 120);
    } else {
        g.move(vfgInst, L, 360, G, frame.Height - 120);
    }
    vfgBump->setVisible(bump);

    const QString tag = modMain::LoadResText(TextLanguageTag);
    if (tag == QLatin1String("EN") || tag == QLatin1String("JP")) {
        const double instWidth = g.Width(vfgInst);
        const double bumpWidth = g.Width(vfgBump);
        if (vfgInst->Cols() == 5) {
            setFractions(vfgInst, instWidth, {0.19, 0.25, 0.12, 0.12});
            setFractions(vfgBump, bumpWidth, {0.19, 0.25, 0.12});
        } else if (vfgInst->Cols() == 6) {
            setFractions(vfgInst, instWidth, {0.19, 0.25, 0.12, 0.12, 0.12});
            setFractions(vfgBump, bumpWidth, {0.19, 0.25, 0.18, 0.18});
        }
    }

    g.move(vfgInstSensor, 120, frame.Bottom() + 120, W - 240, H - frame.Top - frame.Height - 360);
    const double sensorWidth = g.Width(vfgInstSensor);
    const int n = vfgInstSensor->Cols();
    spreadColumns(vfgInstSensor, sensorWidth, 0.25, 0.75, n - 2);
    // The last shown column takes the room the others leave instead of 100
    // twips, in which its heading and values showed only "..." (the page
    // hides the grid's last columns, STEL and TWA, once an instrument fills it).
    int lastShown = n - 1;
    while (lastShown > 0 && vfgInstSensor->model().ColHidden(lastShown))
        --lastShown;
    if (n > 0) {
        vfgInstSensor->setColWidth(n - 1, -1);
        vfgInstSensor->setColWidth(lastShown, -1);
    }
}

void frmMain::arrangeDataPage(const TwipRect& page)
{
    TwipGeometry& g = geometry_;
    const double W = page.Width;
    const double H = page.Height;

    g.move(tvwLog, 120, 240, W * 0.35, H * 0.75);
    const TwipRect tree = g.rect(tvwLog);
    g.move(fraLog, 120, tree.Bottom(), tree.Width, H - tree.Top - tree.Height - 120);
    g.centreIn(fraLogCenter, g.rect(fraLog));
    const double R = tree.Right();
    g.move(lvwLog, R + 120, 240, W - R - 240, H * 0.42);
    const TwipRect list = g.rect(lvwLog);
    g.move(vfgLog, R + 120, list.Bottom() + 120, list.Width, H * 0.42);
    const TwipRect detail = g.rect(vfgLog);
    g.move(cmdDetail, R + 180 + (detail.Width * 0.48) / 2, detail.Bottom() + 240, detail.Width * 0.48,
           H - detail.Top - detail.Height - 480);
    const TwipRect button = g.rect(cmdDetail);
    g.move(chkRawData, button.Right() + 100, button.Top);

    const bool english = modMain::LoadResText(TextLanguageTag) == QLatin1String("EN");
    applyRules(vfgLog, detail.Width, detailColumnRules(english));
}

void frmMain::arrangeBrowsePage(const TwipRect& page)
{
    TwipGeometry& g = geometry_;
    const double W = page.Width;
    const double H = page.Height;
    const bool table = optBrowse[0]->isChecked();
    const bool graph = optBrowse[1]->isChecked();

    vfgBrowse->setVisible(table);
    zetGraph->setVisible(graph);
    if (!graph) {
        for (QCheckBox* box : chkBrowse)
            box->setVisible(false);
    }
    lblTitle[1]->setVisible(graph);
    cmbBrowse->setVisible(graph);
    chkEvent->setVisible(table);
    chkOutline->setVisible(table);

    g.move(optBrowse[0], 120, 240);
    const double T0 = g.rect(optBrowse[0]).Bottom();
    g.move(optBrowse[1], g.rect(optBrowse[0]).Right() + 120, 240);
    g.move(chkEvent, g.rect(optBrowse[1]).Right() + 120, 240);
    g.move(chkOutline, g.rect(chkEvent).Right() + 120, 240);

    const bool summary = isShownFlag(vfgSummary);
    if (summary) {
        const double share = (table || graph) ? 0.3 : 0.8;
        g.move(vfgSummary, 120, T0 + 120, W - 240, H * share);
        const TwipRect sum = g.rect(vfgSummary);
        g.move(vfgBrowse, 120, sum.Bottom() + 120, W - 240, H - sum.Top - sum.Height - 240);
        if (isShownFlag(zetGraph))
            g.move(zetGraph, 120, g.Top(vfgBrowse), g.Width(vfgBrowse), H - sum.Top - sum.Height - 920);
    } else {
        g.move(vfgBrowse, 120, T0 + 120, W - 240, H - T0 - 240);
        g.move(zetGraph, 120, g.Top(vfgBrowse), g.Width(vfgBrowse), H - T0 - 920);
    }

    const double quarters[] = {W / 4, W / 2, W * 3 / 4};
    g.move(chkBrowse[0], 120, g.rect(zetGraph).Bottom() + 120);
    const double firstRow = g.Top(chkBrowse[0]);
    for (int i = 1; i <= 3; ++i)
        g.move(chkBrowse[i], quarters[i - 1], firstRow);
    g.move(lblTitle[1], 120, g.rect(chkBrowse[0]).Bottom());
    const double secondRow = g.Top(lblTitle[1]);
    g.move(cmbBrowse, g.rect(lblTitle[1]).Right() + 240, secondRow);
    for (int i = 4; i <= 6; ++i)
        g.move(chkBrowse[i], quarters[i - 4], secondRow);

    const TwipRect browse = g.rect(vfgBrowse);
    const auto placeButtons = [&](double width) {
        g.move(cmdBrowse[4], browse.Right() - width, 240, width, g.Height(chkEvent));
        const TwipRect ok = g.rect(cmdBrowse[4]);
        g.move(cmdBrowse[3], ok.Left - ok.Width - 240, 240, ok.Width, ok.Height);
        for (const auto& [to, from] : {std::pair{2, 3}, std::pair{0, 2}}) {
            const TwipRect right = g.rect(cmdBrowse[from]);
            g.move(cmdBrowse[to], right.Left - right.Width, 240, right.Width, right.Height);
        }
    };
    placeButtons(browse.Width * 0.12);
    // Where the last box's caption would run under the first button (long
    // captions at the smallest window), the boxes take only their text's width.
    const double tx = UiShared::twipsPerPixelX(this);
    const auto textRight = [&](QWidget* w) { return g.Left(w) + w->sizeHint().width() * tx; };
    if (table && textRight(chkOutline) + 60 > g.Left(cmdBrowse[0])) {
        QWidget* row[] = {optBrowse[0], optBrowse[1], chkEvent, chkOutline};
        for (int i = 0; i < 4; ++i) {
            const double left = i == 0 ? 120 : g.rect(row[i - 1]).Right() + 120;
            g.move(row[i], left, 240, std::min(g.Width(row[i]), row[i]->sizeHint().width() * tx + 30));
        }
        // Still too long: the four buttons share the overflow.
        const double overflow = textRight(chkOutline) + 60 - g.Left(cmdBrowse[0]);
        if (overflow > 0)
            placeButtons(browse.Width * 0.12 - overflow / 4);
    }

    applyRules(vfgBrowse, browse.Width, browseColumnRules());
    if (summary) {
        const int n = vfgSummary->Cols();
        spreadColumns(vfgSummary, g.Width(vfgSummary), 0.26, 0.74, n - 2);
    }
}

void frmMain::arrangeHistoryPage(const TwipRect& page)
{
    TwipGeometry& g = geometry_;
    const double W = page.Width;
    const double H = page.Height;
    const TwipRect pagePlace = g.rect(fraMenu[PageHistory]);

    struct HistoryFrame {
        QGroupBox* frame;
        std::array<QRadioButton*, 3>& options;
        FlexGrid* grid;
        QPushButton* print;
    };
    // The frames stand 120 twips in from the page's sides, as the frames of
    // the other pages do, so their borders never lie on the page's own.
    const double frameWidth = W - 240;
    const auto arrangeFrame = [&](const HistoryFrame& f, double top, double height) {
        g.move(f.frame, 120, top, frameWidth, height);
        const double optionWidth = W / (double(f.options.size()) + 1);
        g.move(f.options[0], 60, 240, optionWidth);
        for (int i = 1; i < int(f.options.size()); ++i)
            g.move(f.options[i], g.rect(f.options[i - 1]).Right() + 120, 240, optionWidth);
        const TwipRect first = g.rect(f.options[0]);
        g.move(f.grid, 60, first.Bottom() + 60, frameWidth - 120, g.Height(f.frame) - first.Top - first.Height - 120);
        const TwipRect grid = g.rect(f.grid);
        spreadColumns(f.grid, grid.Width, 0.06, 0.94, f.grid->Cols() - 2);
        g.move(f.print, grid.Right() - grid.Width * 0.142, 240, grid.Width * 0.142, first.Height);
    };

    const HistoryFrame calibration{fraMenu41, optHistory, vfgHistory, cmdLastCal};
    const HistoryFrame bump{fraMenu42, optBumpHistory, vfgBumpHistory, cmdLastBump};
    // The frames lie inside the page (their places count from its top-left
    // corner): they start below the page's own title, never over it, and end
    // a little above its bottom edge, so the lower grid shows its last row and
    // its frame at the window's smallest size too.
    const double top = std::max(pagePlace.Top, titleBottom(fraMenu[PageHistory]));
    const double bottom = H - 60;
    if (BumpHistoryEmpty) {
        arrangeFrame(calibration, top, bottom - top);
        fraMenu42->setVisible(false);
    } else {
        arrangeFrame(calibration, top, H / 2 - top);
        arrangeFrame(bump, H / 2, bottom - H / 2);
        fraMenu42->setVisible(true);
    }
}

// The identity fields show any identity the instrument accepts whole: at the
// design width a serial number of 20 of the widest letter scrolled its first
// letter out of sight and a station ID lost its last under the drop-down
// button. The fields and their block grow where the font needs it.
void frmMain::arrangeIdentityFields()
{
    TwipGeometry& g = geometry_;
    const double tx = UiShared::twipsPerPixelX(this);
    const double fieldWidth =
        std::max({DesignedFieldWidth, WholeIdentity::TextBoxWidth(txtOption[0], modMain::SerialNoWidth) * tx,
                  WholeIdentity::TextBoxWidth(txtOption[1], modMain::StationIdWidth) * tx,
                  WholeIdentity::TextBoxWidth(txtOption[2], modMain::UserIdWidth) * tx,
                  WholeIdentity::ListWidth(cmbStation, modMain::StationIdWidth) * tx,
                  WholeIdentity::ListWidth(cmbUser, modMain::UserIdWidth) * tx});
    for (QWidget* field :
         std::initializer_list<QWidget*>{txtOption[0], txtOption[1], txtOption[2], cmbStation, cmbUser})
        g.move(field, std::nullopt, std::nullopt, fieldWidth);
    g.move(fraOptionCenter1, std::nullopt, std::nullopt, OptionFieldLeft + fieldWidth);
}

void frmMain::arrangeOptionPage(const TwipRect& page)
{
    TwipGeometry& g = geometry_;
    const double W = page.Width;
    const double H = page.Height;

    g.move(fraOption[0], 120, 240, W * 0.3, H * 0.7);
    const TwipRect fonts = g.rect(fraOption[0]);
    g.centreIn(fraOptionCenter0, fonts);
    const double right = fonts.Right() + 120;
    const double rightWidth = W - fonts.Left - fonts.Width - 360;
    if (isShownFlag(fraOption[1])) {
        g.move(fraOption[1], right, 240, rightWidth, fonts.Height - g.Height(cmdOption[0]) - 120);
        const TwipRect status = g.rect(fraOption[1]);
        g.move(cmdOption[0], status.Left, status.Bottom() + 120, status.Width / 4.2);
        for (int i = 1; i < int(cmdOption.size()); ++i)
            g.move(cmdOption[i], g.rect(cmdOption[i - 1]).Right() + 120, g.Top(cmdOption[0]), status.Width / 4.2);
        arrangeIdentityFields();
        g.centreIn(fraOptionCenter1, status);
    } else {
        g.move(fraOption[2], right, 240, rightWidth, fonts.Height);
        const TwipRect cal = g.rect(fraOption[2]);
        g.move(vfgCal, 120, 240, cal.Width - 240, cal.Height * 0.7);
        const TwipRect grid = g.rect(vfgCal);
        const double lefts[] = {120, grid.Width - grid.Width * 0.666, grid.Width - grid.Width * 0.333 - 120};
        for (int i = 0; i < int(cmdCal.size()); ++i)
            g.move(cmdCal[i], lefts[i], grid.Bottom() + 120, grid.Width * 0.31,
                   cal.Height - grid.Top - grid.Height - 240);
    }
    g.move(vfgOption, 120, fonts.Bottom() + 120, W - 240, H - fonts.Top - fonts.Height - 360);
    fitOptionGridColumns();
    setFractions(vfgCal, g.Width(vfgCal), {0.3, 0.1, 0.3});
}

void frmMain::fitOptionGridColumns()
{
    const QString tag = modMain::LoadResText(TextLanguageTag);
    const int n = vfgOption->Cols();
    const double optionWidth = geometry_.Width(vfgOption);
    if ((tag == QLatin1String("EN") || tag == QLatin1String("JP")) && n > 0) {
        const bool english = tag == QLatin1String("EN");
        spreadColumns(vfgOption, optionWidth, english ? 0.15 : 0.13, english ? 0.85 : 0.87, n - 2);
        // The auto-calibration column takes the room the others leave instead
        // of 100 twips, in which the value the operator edits showed only "...".
        vfgOption->setColWidth(n - 1, -1);
    }
    vfgOption->viewport()->update();
}
