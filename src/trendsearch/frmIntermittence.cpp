/*
 * Runs the modal window that shows one alarm trend as a table or a graph, with an optional
 * summary, and lets the operator print or export it. The constructor builds the controls, copies
 * the view handed over in start_, loads the record and switches to the chosen view; all later work
 * starts from signals and from resize, state and show events. The record in alarmRec_ is the one
 * source for both grids, the graph, the export and the print request. ArrangeControls is the
 * common end of every change of view or size: it measures, asks TrendSearchLayout for places and
 * applies them. Work that needs real screen sizes, such as centring the table, waits until the
 * window is shown.
 */
#include "trendsearch/frmIntermittence.h"

#include "app/CommandButton.h"
#include "app/DialogSupport.h"
#include "app/ExportFailure.h"
#include "app/FlexGrid.h"
#include "app/FontScale.h"
#include "app/TitledFrameStyle.h"
#include "app/UiShared.h"
#include "app/UiTexts.h"
#include "app/WindowPlacement.h"
#include "common/AppSettings.h"
#include "common/Globals.h"
#include "common/MessageCatalog.h"
#include "common/Notifier.h"
#include "graph/LongRgb.h"
#include "graph/uclZetGraph.h"
#include "logbook/LogRecordFields.h"
#include "records/trend/clsAlarm.h"
#include "trendsearch/TrendSearchExport.h"
#include "trendsearch/TrendSearchGraph.h"
#include "trendsearch/TrendSearchLayout.h"
#include "trendsearch/TrendSearchTable.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QTimer>

#include <cmath>

using namespace UiTexts;

namespace {

// Commands of cmdBrowse.
enum Command : int { CmdPrint = 0, CmdClipboard = 1, CmdExport = 2, CmdSummary = 3, CmdReturn = 4 };
// Boxes 0 to 4 of chkBrowse stand for gas traces; these two follow them and act on the whole
// graph.
constexpr int EventBox = 5;
constexpr int CursorBox = 6;
// The graph is offered from this many samples on.
constexpr int GraphSamples = 5;
// Sampling of an interval trend.
constexpr int IntervalSampling = 2;

// The parent owns the widget and deletes it, so the window's pointers are never deleted by hand.
template <typename T>
T* make(QWidget* parent, const QString& name)
{
    auto* widget = new T(parent);
    widget->setObjectName(name);
    return widget;
}

// For example, "chkBrowse" and 3 give the object name "chkBrowse(3)".
QString indexed(const char* name, int index)
{
    return QStringLiteral("%1(%2)").arg(QString::fromLatin1(name)).arg(index);
}

// The window's icon, drawn by hand: a small table or graph, blue for an
// interval trend and red for an alarm trend.
QIcon viewIcon(bool interval, bool graph)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    const QColor ink = interval ? QColor(0, 0, 192) : QColor(192, 0, 0);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(2, 2, 27, 27);
    if (graph) {
        painter.setPen(QPen(ink, 2));
        // The points are fixed, so the icon tells the kind of view and not the data.
        const QPoint line[] = {{4, 24}, {10, 18}, {15, 21}, {21, 8}, {27, 12}};
        painter.drawPolyline(line, 5);
    } else {
        painter.setPen(QPen(ink, 1));
        for (int y = 9; y < 29; y += 6)
            painter.drawLine(3, y, 28, y);
        painter.drawLine(12, 3, 12, 28);
    }
    return QIcon(pixmap);
}

// The hourglass while a handler runs.
class WaitCursor {
public:
    // Qt keeps override cursors on a stack, so handlers may nest as long as each set is matched by
    // one restore. Tying the pair to an object's lifetime keeps them matched on every return.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    // A copy would restore a second time for a single set.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// The path lives as long as the program, not the window, so the next window opened proposes the
// last name again. It is empty until a first export succeeds or a caller sets it.
QString& rememberedExportPath()
{
    static QString path;
    return path;
}

} // namespace

// ---- Window variables ---------------------------------------------------------

QString frmIntermittence::ExportPath()
{
    return rememberedExportPath();
}

void frmIntermittence::setExportPath(const QString& path)
{
    rememberedExportPath() = path;
}

QString frmIntermittence::WindowCaption()
{
    // The part number depends on the language of the loaded texts, so the caption is right only
    // once the message catalog has its language.
    const QString partNumber = modMain::LoadResText(TextLanguageTag) == QLatin1String("JP") ? QStringLiteral("31742")
                                                                                            : QStringLiteral("31743");
    return modMain::LoadResText(TextProgramTitle) + QStringLiteral(" [P.No.") + partNumber + QLatin1Char(']');
}

// ---- Loading --------------------------------------------------------------------

frmIntermittence::frmIntermittence(TrendSearchStart start, QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                  | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)
    , start_(std::move(start))
    , alarmRec_(std::make_unique<clsAlarm>())
{
    setObjectName(QStringLiteral("frmIntermittence"));
    setModal(true);
    // A caller may supply its own chooser; without one the ordinary save dialog is used. From here
    // on start_.Chooser can be used without a null test.
    if (!start_.Chooser)
        start_.Chooser = std::make_shared<DialogSaveFileChooser>();
    buildControls();
    // The frame as the main window draws it: its title across the top line,
    // the top row right below the title.
    TitledFrameStyle::applyTo(this);

    // At the window's smallest size.
    DialogSupport::applyOperatorsFont(this, {TrendSearchLayout::MinimumWidth, TrendSearchLayout::MinimumHeight},
                                      WindowPlacement::TwipSize::Outer);
    // The places were put at the 9-point scale; the font may be larger.
    geometry_.applyAll();
    // Child widgets inherit the frame's font, so making the title bold makes them bold too; the
    // loop below sets each direct child back explicitly.
    QFont bold = fraMenu->font();
    bold.setBold(true);
    fraMenu->setFont(bold);
    // The frame's bold font is for its title only.
    for (QWidget* child : fraMenu->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        QFont font = child->font();
        font.setBold(false);
        child->setFont(font);
    }

    setWindowTitle(WindowCaption());
    UiShared::showLabelsAsPlainText(this);
    // Set before the first arrangement, because the layout reads this flag to decide whether the
    // summary takes room.
    vfgSummary->setVisible(start_.View.SummaryVisible);
    placeOnScreen();
    setCaptions();
    // The view must be copied before the trend is loaded: LoadTrend reads the switches to fill the
    // graph and may force the table when there are too few samples.
    copyBrowseView();
    LoadTrend();
    // The switches were set with their signals blocked, so the handler is called once by hand to
    // show the view, pick the icon and arrange the controls.
    optBrowse_Click();
    // A failed load also leaves the count at 0, so it leads to the same notice. The notice itself
    // waits for showEvent.
    emptyNoticePending_ = alarmRec_->DataCount() == 0;
}

// Defined here, where clsAlarm is a complete type, as the owning pointer needs that to delete the
// record.
frmIntermittence::~frmIntermittence() = default;

// Creates each control and enters it in geometry_ with a starting place. Most places are replaced
// by the first ArrangeControls, but the option buttons, check boxes and zoom list are only moved
// there, so the sizes given here last. Signals are connected at the end, after the design state is
// set, so that setting it runs no handler.
void frmIntermittence::buildControls()
{
    using namespace TrendSearchLayout;
    fraMenu = make<QGroupBox>(this, QStringLiteral("fraMenu"));
    geometry_.place(fraMenu, 0, 120, 9000, 7800);
    QWidget* frame = fraMenu;
    for (int i = 0; i < 2; ++i) {
        optBrowse[i] = make<QRadioButton>(frame, indexed("optBrowse", i));
        geometry_.place(optBrowse[i], 120, OptionTop, OptionWidths[size_t(i)], OptionHeight);
    }
    chkEvent = make<QCheckBox>(frame, QStringLiteral("chkEvent"));
    geometry_.place(chkEvent, 2400, OptionTop, EventOnlyWidth, EventOnlyHeight);
    vfgSummary = make<FlexGrid>(frame, QStringLiteral("vfgSummary"));
    geometry_.place(vfgSummary, 120, 612, 8000, 2000);
    vfgBrowse = make<FlexGrid>(frame, QStringLiteral("vfgBrowse"));
    geometry_.place(vfgBrowse, 120, 612, 8000, 5000);
    zetGraph = make<uclZetGraph>(frame, QStringLiteral("zetGraph"));
    geometry_.place(zetGraph, 120, 612, 8000, 4300);
    for (int i = 0; i < int(chkBrowse.size()); ++i) {
        chkBrowse[i] = make<QCheckBox>(frame, indexed("chkBrowse", i));
        geometry_.place(chkBrowse[i], 120, 5000, CheckWidths[size_t(i)], CheckHeight);
    }
    lblTitle[1] = make<QLabel>(frame, indexed("lblTitle", 1));
    geometry_.place(lblTitle[1], 120, 5300, 600, CheckHeight);
    cmbBrowse = make<QComboBox>(frame, QStringLiteral("cmbBrowse"));
    cmbBrowse->setEditable(false);
    geometry_.place(cmbBrowse, 960, 5300, ZoomListWidth, 300);
    UiShared::setBuddy(lblTitle[1], cmbBrowse);
    // The layout leaves the last column of each grid at its own width; it
    // takes the rest of the grid so that a value and its unit are not cut.
    for (FlexGrid* grid : {vfgSummary, vfgBrowse})
        grid->horizontalHeader()->setStretchLastSection(true);
    for (int i = 0; i < int(cmdBrowse.size()); ++i) {
        cmdBrowse[i] = make<CommandButton>(frame, indexed("cmdBrowse", i));
        // In a dialog push buttons are auto-default, and Enter would press one of them; this turns
        // that off.
        cmdBrowse[i]->setAutoDefault(false);
        geometry_.place(cmdBrowse[i], 3000 + i * 1100, OptionTop, 1000, EventOnlyHeight);
    }

    // Design state: no view chosen, the summary, the "Event Only" box, the
    // clipboard copy and the further gas traces hidden.
    optBrowse[0]->setAutoExclusive(true);
    optBrowse[1]->setAutoExclusive(true);
    vfgSummary->setVisible(false);
    chkEvent->setVisible(false);
    cmdBrowse[CmdClipboard]->setVisible(false);
    for (int i = 1; i <= 4; ++i)
        chkBrowse[i]->setVisible(false);

    // A change of view toggles both buttons, one off and one on. Acting just on the one that goes
    // on switches the view once.
    for (int i = 0; i < 2; ++i)
        connect(optBrowse[i], &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                optBrowse_Click();
        });
    for (int i = 0; i < int(chkBrowse.size()); ++i)
        connect(chkBrowse[i], &QCheckBox::toggled, this, [this, i](bool) { chkBrowse_Click(i); });
    // The activated signal comes from a choice by the operator and not from filling the list in
    // code.
    connect(cmbBrowse, &QComboBox::activated, this, [this](int) { cmbBrowse_Click(); });
    for (int i = 0; i < int(cmdBrowse.size()); ++i)
        connect(cmdBrowse[i], &QPushButton::clicked, this, [this, i] { cmdBrowse_Click(i); });
}

// Gives each control its text from the message catalog, and the same text as its accessible name.
// It runs after the fonts are set, because the widths measured further down depend on them.
void frmIntermittence::setCaptions()
{
    const auto set = [](QWidget* widget, int id) {
        const QString text = modMain::LoadResText(id);
        UiShared::setCaption(widget, text);
        widget->setAccessibleName(text);
    };
    set(fraMenu, TextDataView);
    set(optBrowse[0], TextTable);
    set(optBrowse[1], TextGraph);
    set(chkBrowse[EventBox], TextEvent);
    set(chkBrowse[CursorBox], TextCursor);
    set(lblTitle[1], TextZoom);
    set(cmdBrowse[CmdPrint], TextPrint);
    set(cmdBrowse[CmdClipboard], TextToClipboard);
    set(cmdBrowse[CmdExport], TextExport);
    set(cmdBrowse[CmdSummary], TextSummary);
    set(cmdBrowse[CmdReturn], TextReturn);
    set(chkEvent, TextEventOnly);
    // The widths laid down for the switches fit the narrower Windows fonts:
    // a caption never ends under its own box's edge (Japanese "イベント").
    for (QCheckBox* box : {chkBrowse[EventBox], chkBrowse[CursorBox]}) {
        // With 15 twips to the pixel, the 855 twips of the event box are 57 pixels; a caption
        // needing 70 widens it to 1050. The wider size stays, as later arrangements pass just the
        // left and top for the boxes.
        const double fitting = box->sizeHint().width() * UiShared::twipsPerPixelX(this);
        if (geometry_.Width(box) < fitting)
            geometry_.move(box, geometry_.Left(box), geometry_.Top(box), fitting);
    }
    // Controls without a caption of their own are named after what they show.
    cmbBrowse->setAccessibleName(modMain::LoadResText(TextZoom));
    vfgSummary->setAccessibleName(modMain::LoadResText(TextSummary));
    vfgBrowse->setAccessibleName(modMain::LoadResText(TextTable));
    zetGraph->setAccessibleName(modMain::LoadResText(TextGraph));
    // These are provisional names; FillBrowseGraph gives box 0 the caption of the gas.
    for (int i = 0; i <= 4; ++i)
        chkBrowse[i]->setAccessibleName(QStringLiteral("Gas %1").arg(i + 1));
}

// The view of the Log Browse page. The switches' own handlers do not run:
// the trend is loaded and the view switched once, right after.
void frmIntermittence::copyBrowseView()
{
    // Table or graph, and the zoom controls with the graph, are shown straight from the view
    // handed over, before any data is there.
    vfgBrowse->setVisible(start_.View.Option[0]);
    zetGraph->setVisible(start_.View.Option[1]);
    lblTitle[1]->setVisible(start_.View.Option[1]);
    cmbBrowse->setVisible(start_.View.Option[1]);
    for (int i = 0; i < int(chkBrowse.size()); ++i) {
        // Without the blocker each tick would run chkBrowse_Click on a graph that is still empty.
        const QSignalBlocker blocker(chkBrowse[i]);
        chkBrowse[i]->setChecked(start_.View.Checks[size_t(i)]);
    }
    for (int i = 0; i < 2; ++i) {
        const QSignalBlocker blocker(optBrowse[i]);
        optBrowse[i]->setChecked(start_.View.Option[size_t(i)]);
    }
}

// Reads the record and fills the grids, and the graph too when there are enough samples. The frame
// is hidden meanwhile so that no half-filled view is seen, and both ways through the function end
// by showing it again.
void frmIntermittence::LoadTrend()
{
    fraMenu->setVisible(false);
    currentKind_ = start_.Kind;
    clsAlarm& record = *alarmRec_;
    record.ClearDatas();
    for (int i = CmdPrint; i <= CmdSummary; ++i)
        cmdBrowse[i]->setEnabled(true);
    chkEvent->setEnabled(false);

    // The record's number must be set before ReLoad, which takes no other hint of what to read.
    record.setSeqNo(start_.SeqNo);
    QString error;
    if (!record.ReLoad(&error)) {
        // Samples read before the failure would show a trend cut short as if
        // it were whole: the window shows none.
        qWarning().noquote() << "Trend search: alarm trend" << start_.SeqNo << "could not be loaded:" << error;
        // With the count at 0 the code below takes the branch for a short trend: table chosen,
        // graph switched off, grids still filled.
        record.setDataCount(0);
    }

    // The kind is read from the record, so this has to follow the load.
    const int kindText = intervalSampling() ? TextIntervalTrend : TextAlarmTrend;
    UiShared::setCaption(fraMenu,
                         modMain::LoadResText(TextDataView) + QLatin1Char('(') + modMain::LoadResText(kindText)
                             + QLatin1Char(')'));
    fraMenu->setAccessibleName(UiShared::caption(fraMenu));

    // Five samples are enough for the graph; with four the table is forced and the graph button
    // disabled.
    if (record.DataCount() >= GraphSamples) {
        optBrowse[1]->setEnabled(true);
        FillBrowseTable();
        FillBrowseGraph();
    } else {
        {
            // Both buttons are blocked because checking the first also unchecks the second. The
            // constructor runs the view handler afterwards.
            const QSignalBlocker blocker0(optBrowse[0]);
            const QSignalBlocker blocker1(optBrowse[1]);
            optBrowse[0]->setChecked(true);
        }
        optBrowse[1]->setEnabled(false);
        FillBrowseTable();
    }
    fraMenu->setVisible(true);
}

// Valid only after the record has been loaded, since the sampling kind is part of its header.
bool frmIntermittence::intervalSampling() const
{
    return alarmRec_->GasBaseInfo(BaseInfoIndex::Sampling).toInt() == IntervalSampling;
}

void frmIntermittence::FillBrowseTable()
{
    const WaitCursor wait;
    // Both grids are filled even while the summary is hidden, so the summary button has only to
    // show it and the print request finds both ready.
    TrendSearchTable::FillSummary(*alarmRec_, vfgSummary->model());
    TrendSearchTable::FillTable(*alarmRec_, vfgBrowse->model());
    CentreMomentRow();
}

// Scrolls the table so that the alarm moment lies in the middle of the rows in view, or notes that
// this is still to be done.
void frmIntermittence::CentreMomentRow()
{
    FlexGridModel& table = vfgBrowse->model();
    // The centring formula expects the last row in view counted while row 1 is the first, so the
    // table goes back to the top before it is measured.
    table.setTopRow(1);
    // Which rows fit is known only once the grid is on the screen: showing
    // the window, or the switch to the table, comes back here.
    centringPending_ = !vfgBrowse->isVisible();
    if (centringPending_)
        return;
    // If row 20 is the last in view, the table now starts at row 352 and the moment in row 361 is
    // near the middle.
    table.setTopRow(TrendSearchTable::CentredTopRow(vfgBrowse->BottomRow()));
}

// Rebuilds the graph from the record, then brings the gas box, the event and cursor boxes and the
// zoom list into line with it. Each call starts again at zoom 1 and with the gas's own enabled
// state, so an operator's zoom or an unticked gas does not outlast a change of view.
void frmIntermittence::FillBrowseGraph()
{
    const std::uint32_t colour = AppSettings().GraphColor[0];
    const TrendSearchGraph::FillResult result = TrendSearchGraph::Fill(
        *alarmRec_, *zetGraph, {chkBrowse[EventBox]->isChecked(), chkBrowse[CursorBox]->isChecked()}, colour);

    QCheckBox* gasBox = chkBrowse[0];
    {
        // Ticking the box here must not run its handler, as Fill has already set the trace's
        // visibility.
        const QSignalBlocker blocker(gasBox);
        UiShared::setCaption(gasBox, result.GasCaption);
        gasBox->setAccessibleName(result.GasCaption);
        UiShared::setForeColor(gasBox, colour);
        gasBox->setChecked(result.GasEnabled);
    }
    // May show the box even in the table view; the arrangement that follows hides all boxes there.
    gasBox->setVisible(result.GasEnabled);
    // The layout step only hides these boxes, so this is where they come back when the graph is
    // chosen.
    if (optBrowse[1]->isChecked()) {
        chkBrowse[EventBox]->setVisible(true);
        chkBrowse[CursorBox]->setVisible(true);
    }
    {
        const QSignalBlocker blocker(cmbBrowse);
        cmbBrowse->clear();
        cmbBrowse->addItems(result.ZoomEntries);
        // Entry 0 is "1", the zoom Fill has just set, so list and graph agree.
        cmbBrowse->setCurrentIndex(0);
    }
    describeGraph();
}

// The graph is painted: what it shows is told in words.
void frmIntermittence::describeGraph()
{
    // Reads the state back from the graph rather than from the switches. Whatever changes the
    // trace, the zoom, the marks or the cursor has to call this afterwards, or the spoken
    // description goes stale. A typical ending is "361 samples, zoom 1, alarm mark shown, cursor
    // hidden".
    QStringList parts;
    parts << UiShared::caption(chkBrowse[0]);
    parts << QStringLiteral("%1 samples").arg(zetGraph->SampleCount());
    parts << QStringLiteral("zoom %1").arg(zetGraph->Zoom());
    parts << (zetGraph->EventVisible(TrendSearchGraph::CommonLabels) ? QStringLiteral("alarm mark shown")
                                                                     : QStringLiteral("alarm mark hidden"));
    parts << (zetGraph->CursorVisible() ? QStringLiteral("cursor shown") : QStringLiteral("cursor hidden"));
    zetGraph->setAccessibleDescription(parts.join(QStringLiteral(", ")));
}

// ---- Handlers -----------------------------------------------------------------------

void frmIntermittence::setViewIcon(bool graphView)
{
    // The kind comes from the loaded record, so the icon cannot be chosen before the load.
    const bool interval = intervalSampling();
    iconName_ = QString::fromLatin1(interval ? "Interval" : "Alarm") + QString::fromLatin1(graphView ? "0" : "G");
    setWindowIcon(viewIcon(interval, graphView));
}

// Switches between table and graph by the state of the first button: anything but the table counts
// as the graph. The old view is hidden before the new one is shown, as both take the same place in
// the frame.
void frmIntermittence::optBrowse_Click()
{
    const WaitCursor wait;
    if (optBrowse[0]->isChecked()) {
        zetGraph->setVisible(false);
        vfgBrowse->setVisible(true);
        setViewIcon(false);
    } else {
        vfgBrowse->setVisible(false);
        zetGraph->setVisible(true);
        // The graph is refilled at each switch to it, which also brings its check boxes back after
        // the table view hid them.
        FillBrowseGraph();
        setViewIcon(true);
    }
    // Comes after the fill, because the layout hides the boxes in the table view and measures with
    // the final captions.
    ArrangeControls();
    // A window opened on its graph has not centred its table yet; a table the
    // operator scrolled keeps its place.
    if (optBrowse[0]->isChecked() && centringPending_)
        CentreMomentRow();
}

bool frmIntermittence::graphShown() const
{
    // The shown flag tells what the code asked for, while isVisible also needs the window on the
    // screen. Before the window is shown the flag alone decides; afterwards both must hold.
    return UiShared::isShownFlag(zetGraph) && (!isVisible() || zetGraph->isVisible());
}

// While the window loads the graph is not on the screen yet: nothing to do.
void frmIntermittence::refreshGraph()
{
    if (!graphShown() || !isVisible())
        return;
    // The focus goes to the graph, so after a click on a switch the keyboard acts on the graph
    // again.
    zetGraph->Refresh();
    zetGraph->setFocus();
}

// Carries one check box over to the graph: a gas trace, the event marks or the cursor.
void frmIntermittence::chkBrowse_Click(int index)
{
    const bool ticked = chkBrowse[index]->isChecked();
    if (index <= 4) {
        zetGraph->setSampleVisible(index, ticked);
        // A trace's marks need both its own box and the event box ticked, so ticking a gas while
        // events are off shows the line alone.
        zetGraph->setEventVisible(index, ticked && chkBrowse[EventBox]->isChecked());
    } else if (index == EventBox) {
        // The event box covers the marks of each series and, separately, the common labels, where
        // the alarm label is kept.
        for (int s = 0; s < zetGraph->SampleDataCount(); ++s)
            zetGraph->setEventVisible(s, ticked);
        zetGraph->setEventVisible(TrendSearchGraph::CommonLabels, ticked);
    } else {
        zetGraph->setCursorVisible(ticked);
    }
    describeGraph();
    refreshGraph();
}

void frmIntermittence::cmbBrowse_Click()
{
    bool number = false;
    // The factor is read from the entry's text, not its position: the third entry is "5" and sets
    // zoom 5. Text that is no number leaves the zoom as it is.
    const int zoom = cmbBrowse->currentText().toInt(&number);
    if (number)
        zetGraph->setZoom(zoom);
    describeGraph();
    refreshGraph();
}

// Sends a button to its action. Print, export and summary end by giving the graph a redraw and the
// focus when they succeed; a cancelled or failed one leaves the focus alone.
void frmIntermittence::cmdBrowse_Click(int index)
{
    bool done = false;
    switch (index) {
    case CmdPrint:
        done = print();
        break;
    case CmdExport:
        done = exportFile(!optBrowse[0]->isChecked());
        break;
    case CmdSummary:
        // Only the visibility is toggled here; the arrangement right after it makes or frees the
        // room beside the table or graph.
        vfgSummary->setVisible(!UiShared::isShownFlag(vfgSummary));
        ArrangeControls();
        done = true;
        break;
    case CmdReturn:
        close();
        // Returns at once, so nothing is redrawn in a window that has just been closed.
        return;
    default:
        return;
    }
    if (done)
        refreshGraph();
}

// Packs the current view into a request and hands it to the print callback. Without a callback
// nothing happens and the result is false.
bool frmIntermittence::print()
{
    if (!start_.Print)
        return false;
    PrintRequest request;
    request.GraphReport = !optBrowse[0]->isChecked();
    request.DataType = currentKind_;
    // An alarm-trend report takes everything from the record.
    request.SeqNo = 0;
    // The request borrows the record and both grid models; they belong to this window, so whoever
    // receives the pointers may use them only while it exists.
    request.AlarmData = alarmRec_.get();
    request.Caller = this;
    request.BrowseGrid = &vfgBrowse->model();
    request.SummaryGrid = &vfgSummary->model();
    start_.Print(request);
    return true;
}

// Exports the graph as a bitmap or the samples as text. Each step can end it: a cancelled dialog,
// a refused replacement or a failed write returns false, and only the failed write is reported to
// the operator.
bool frmIntermittence::exportFile(bool bitmap)
{
    const QString proposed = TrendSearchExport::ProposedName(ExportPath(), Globals::StartFolder, bitmap);
    const QString filter = modMain::LoadResText(bitmap ? TextBitmapFilter : TextCsvFilterLel);
    const std::optional<SaveChoice> choice = start_.Chooser->ChooseSaveFile(this, proposed, filter, 1);
    if (!choice || choice->FileName.isEmpty())
        return false;
    if (!ExportFailure::confirmReplace(choice->FileName))
        return false;

    QString error;
    FileFailure failure;
    bool written = false;
    if (bitmap) {
        written = TrendSearchExport::WriteBitmap(choice->FileName, zetGraph->Picture(), &error, &failure);
    } else {
        // The one filter index decides two things, the separator and where the unit stands, so
        // both calls must get the same value. The text is made from the record, not from the
        // table's cells.
        const int filterIndex = choice->FilterIndex;
        const QString text =
            TrendSearchExport::MakeExportText(*alarmRec_, TrendSearchExport::SeparatorFor(filterIndex), filterIndex);
        written = TrendSearchExport::WriteText(choice->FileName, text, &error, &failure);
    }
    if (!written) {
        // The technical reason goes to the log, and the operator gets the message worded for them.
        qWarning().noquote() << "Trend search export failed:" << error;
        Notifier::current().inform(TrendSearchExport::FailureMessage(choice->FileName, failure),
                                   modMain::LoadResText(TextExport), NoticeIcon::Error);
        return false;
    }
    // Remembered only after the file was written, so a failed export does not change the name
    // proposed next time.
    setExportPath(choice->FileName);
    return true;
}

// ---- Layout ---------------------------------------------------------------------------

double frmIntermittence::Width() const
{
    // Width and Height include the window's frame and title bar; ScaleWidth and ScaleHeight
    // measure the inside. The minimum is checked on the first pair and the layout works from the
    // second.
    return frameGeometry().width() * UiShared::twipsPerPixelX(this);
}

double frmIntermittence::Height() const
{
    return frameGeometry().height() * UiShared::twipsPerPixelY(this);
}

double frmIntermittence::ScaleWidth() const
{
    return width() * UiShared::twipsPerPixelX(this);
}

double frmIntermittence::ScaleHeight() const
{
    return height() * UiShared::twipsPerPixelY(this);
}

// Resizes the window so that its outer size, frame included, comes to the given twips.
void frmIntermittence::setOuterSize(double widthTwips, double heightTwips)
{
    // The frame's share is the difference of the two sizes, and never less than 0. At 15 twips to
    // the pixel, 11640 twips are 776 pixels; with 16 pixels of frame the inside becomes 760.
    const QSize extra = (frameGeometry().size() - size()).expandedTo(QSize(0, 0));
    const int w = int(std::lround(widthTwips / UiShared::twipsPerPixelX(this))) - extra.width();
    const int h = int(std::lround(heightTwips / UiShared::twipsPerPixelY(this))) - extra.height();
    resize(std::max(1, w), std::max(1, h));
}

// The main window's outer size, within the screen's available area but not
// below the smallest the layout keeps, centred on that area.
void frmIntermittence::placeOnScreen()
{
    using WindowPlacement::TwipSize;
    // The wanted size and the smallest size go through the same conversion with the same font
    // scale, so they can be compared.
    const double scale = FontScale::ofWindow(this);
    WindowPlacement::place(this, WindowPlacement::frameOf(this, {start_.Width, start_.Height}, TwipSize::Outer, scale),
                           WindowPlacement::frameOf(this,
                                                    {TrendSearchLayout::MinimumWidth, TrendSearchLayout::MinimumHeight},
                                                    TwipSize::Outer, scale));
}

// Measures the window, has the layout computed and moves everything to its place. It must run
// after each change of size, view or summary.
void frmIntermittence::ArrangeControls()
{
    // Setting the outer size below can raise a resize event that leads back here; the flag stops
    // that second pass. A minimised window is left alone and arranged when it is restored.
    if (isMinimized() || arranging_)
        return;
    arranging_ = true;
    if (const auto snapped = TrendSearchLayout::SnappedOuterSize(Width(), Height(), isMinimized()))
        setOuterSize(snapped->first, snapped->second);

    TrendSearchLayout::Input in;
    // Read after the snap, so that the layout works with the size the window really has now.
    in.ScaleWidth = ScaleWidth();
    in.ScaleHeight = ScaleHeight();
    in.GraphSelected = optBrowse[1]->isChecked();
    // The flag and not isVisible is asked, because the first arrangement runs before the window is
    // on the screen.
    in.SummaryVisible = UiShared::isShownFlag(vfgSummary);
    in.BrowseCols = vfgBrowse->Cols();
    in.SummaryCols = vfgSummary->Cols();
    // The label's own measure, which rounds its text's fractional advance
    // up; the advance alone loses the last pixel of "ズーム".
    const QSize zoomLabel = lblTitle[1]->sizeHint();
    in.ZoomLabelWidth = zoomLabel.width() * UiShared::twipsPerPixelX(this);
    in.ZoomLabelHeight = zoomLabel.height() * UiShared::twipsPerPixelY(this);
    in.ZoomListHeight = cmbBrowse->sizeHint().height() * UiShared::twipsPerPixelY(this);
    const TrendSearchLayout::Result r = TrendSearchLayout::Compute(in);

    const auto put = [this](QWidget* widget, const TwipRect& rect) {
        geometry_.move(widget, rect.Left, rect.Top, rect.Width, rect.Height);
    };
    // Used for controls that keep the width and height they have, such as check boxes widened for
    // their caption.
    const auto putAt = [this](QWidget* widget, const TwipRect& rect) { geometry_.move(widget, rect.Left, rect.Top); };
    put(fraMenu, r.fraMenu);
    if (r.HideCheckBoxes) {
        for (QCheckBox* box : chkBrowse)
            box->setVisible(false);
    }
    lblTitle[1]->setVisible(r.ZoomVisible);
    cmbBrowse->setVisible(r.ZoomVisible);
    putAt(optBrowse[0], r.optBrowse[0]);
    putAt(optBrowse[1], r.optBrowse[1]);
    putAt(chkEvent, r.chkEvent);
    // Without a place the hidden summary stays where it was; showing it runs a new arrangement,
    // which supplies one.
    if (r.vfgSummary)
        put(vfgSummary, *r.vfgSummary);
    put(vfgBrowse, r.vfgBrowse);
    put(zetGraph, r.zetGraph);
    for (int i = 0; i < int(chkBrowse.size()); ++i)
        putAt(chkBrowse[i], r.chkBrowse[size_t(i)]);
    put(lblTitle[1], r.lblZoom);
    putAt(cmbBrowse, r.cmbBrowse);
    for (int i = 0; i < int(cmdBrowse.size()); ++i) {
        // The clipboard button has no place in the result and is skipped.
        if (r.cmdBrowse[size_t(i)])
            put(cmdBrowse[i], *r.cmdBrowse[size_t(i)]);
    }
    // Columns that are not listed, such as the last of the table's three, keep the stretching set
    // when the grids were built.
    for (const auto& column : r.BrowseColumns)
        vfgBrowse->setColWidth(column.Col, column.Twips);
    for (const auto& column : r.SummaryColumns)
        vfgSummary->setColWidth(column.Col, column.Twips);
    // Nothing between setting the flag and this line may return early, or later arrangements would
    // be blocked for good.
    arranging_ = false;
}

void frmIntermittence::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    ArrangeControls();
}

void frmIntermittence::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Covers the return from the minimised state, during which ArrangeControls does nothing.
    if (event->type() == QEvent::WindowStateChange && !isMinimized())
        ArrangeControls();
}

// Completes on the first showing what could not be done in the constructor; later showings leave
// the window where it is.
void frmIntermittence::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (shownOnce_)
        return;
    shownOnce_ = true;
    // The frame is known now: the window takes the main window's outer size
    // and its place in the middle of the screen again.
    placeOnScreen();
    // A zero timer runs once control is back in the event loop, when the grid is on the screen and
    // its visible rows can be counted. It also keeps the notice from opening inside the show
    // event.
    QTimer::singleShot(0, this, [this] {
        CentreMomentRow();
        if (emptyNoticePending_) {
            // Cleared before the notice is raised, so it is given once even if events are handled
            // while it is open.
            emptyNoticePending_ = false;
            Notifier::current().inform(modMain::LoadResText(MsgTrendNotFound), modMain::LoadResText(MsgTrendSearch),
                                       NoticeIcon::Information);
        }
    });
}
