/*
 * Drives the log page of frmMain: it loads the chosen stored log into a record, fills a summary
 * grid, a table and, for trends, a graph, and handles printing, export and the search for an alarm
 * trend near an event. LoadBrowseData is the entry; the window's CurrentKind and CurrentSeqNo must
 * be set before it. The kind decides which record is read and which views are open, then
 * FillBrowseTable and FillBrowseGraph draw from that record. rowDates_ ties table rows to moments
 * for later clicks, viewFilled_ tells optBrowse_Click whether to fill again, and loading_ gathers
 * read failures into one message.
 */
#include "browse/LogBrowsePage.h"

#include "app/ExportFailure.h"
#include "app/FlexGrid.h"
#include "app/UiShared.h"
#include "app/UiTexts.h"
#include "app/frmMain.h"
#include "app/frmUpload.h"
#include "browse/AlarmTrendSearch.h"
#include "browse/BrowseExport.h"
#include "common/AppSettings.h"
#include "common/DatabaseFile.h"
#include "common/FileFailureText.h"
#include "common/Globals.h"
#include "common/MessageCatalog.h"
#include "common/Notifier.h"
#include "graph/uclZetGraph.h"
#include "logbook/LogQueries.h"
#include "logbook/LogRecordFields.h"
#include "model/clsInstrument.h"
#include "records/events/clsAlarmEvent.h"
#include "records/events/clsHistory.h"
#include "records/events/clsPowerEvent.h"
#include "records/events/clsTroubleEvent.h"
#include "records/trend/clsAlarm.h"
#include "records/trend/clsInterval.h"
#include "records/trend/clsSnapShot.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QImageWriter>
#include <QLabel>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QSignalBlocker>
#include <QTimer>

#include <cmath>

using namespace UiTexts;

using modMain::LoadResText;
using namespace BrowseTables;

namespace {

Q_LOGGING_CATEGORY(lcLogBrowse, "mv4820.browse")

void informReadFailure(const QString& text)
{
    Notifier::current().inform(text, LoadResText(TextDataView), NoticeIcon::Error);
}

// Shows the operator's box only; the callers write the technical reason to the log themselves.
void informNotWritten(const QString& fileName, const FileFailure& failure)
{
    Notifier::current().inform(ExportFailure::message(fileName, failure), LoadResText(TextExport), NoticeIcon::Error);
}

// The hourglass while a fill or search runs; restored however the work ends.
class BusyPointer {
public:
    // Override cursors form a stack, so nested use is fine: LoadBrowseData holds one while
    // FillBrowseTable pushes and pops its own.
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
    // A copy would pop the cursor stack a second time, so copying is ruled out.
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

// Redraw of a grid suspended for a fill and resumed once at its end,
// whatever way the fill ends.
class SuspendedRedraw {
public:
    // The guard keeps only a reference, so the grid must outlive it.
    explicit SuspendedRedraw(FlexGrid& grid) : grid_(grid) { grid_.model().setRedraw(false); }
    ~SuspendedRedraw()
    {
        // Redraw is turned on before the update is asked for, so that the repaint shows the filled
        // rows.
        grid_.model().setRedraw(true);
        grid_.viewport()->update();
    }
    SuspendedRedraw(const SuspendedRedraw&) = delete;
    SuspendedRedraw& operator=(const SuspendedRedraw&) = delete;

private:
    FlexGrid& grid_;
};

// Draws on a 24 by 24 pixmap; vfgBrowse_MouseMove uses 12, 12 as the hot spot, the centre of that
// size, so both must change together.
QPixmap makeAlarmIcon()
{
    // A small warning sign: what the pointer shows over a clickable event.
    QPixmap icon(24, 24);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(255, 210, 0));
    const QPointF triangle[] = {{12, 1}, {23, 22}, {1, 22}};
    p.drawPolygon(triangle, 3);
    p.setPen(QPen(Qt::red, 3));
    p.drawLine(QPointF(12, 8), QPointF(12, 15));
    p.drawPoint(QPointF(12, 19));
    return icon;
}

// "desc|pattern|desc|pattern" as Qt's name filters (the descriptions carry
// their patterns in brackets).
QStringList nameFilters(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Steps over pairs: "Text (*.csv)|*.csv|All (*)|*" gives "Text (*.csv)" and "All (*)". A last
    // part without a partner is dropped, and so is a pair with a blank description.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (!parts[i].trimmed().isEmpty())
            filters << parts[i];
    }
    return filters;
}

// Asks for a file name and filter, starting in the folder and with the name of the proposed path.
// Answers nullopt when the dialog is cancelled or gives no file.
std::optional<LogBrowsePage::SaveChoice> askWithDialog(QWidget* parent, const QString& proposed, const QString& filter)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The page asks its own overwrite question.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    const QStringList filters = nameFilters(filter);
    dialog.setNameFilters(filters);
    dialog.setDirectory(QFileInfo(proposed).absolutePath());
    dialog.selectFile(QFileInfo(proposed).fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    LogBrowsePage::SaveChoice choice;
    choice.fileName = dialog.selectedFiles().constFirst();
    // The index counts from 1: the second filter is found at 1 and becomes 2, which WriteTextFile
    // takes as tab separated. A filter that is not found gives -1 + 1 = 0 and is raised to 1
    // below.
    choice.filterIndex = int(filters.indexOf(dialog.selectedNameFilter())) + 1;
    if (choice.filterIndex < 1)
        choice.filterIndex = 1;
    return choice;
}

} // namespace

// ---- the window's seam ------------------------------------------------------

void frmMain::LoadBrowseData()
{
    LogBrowsePage::of(*this).LoadBrowseData();
}

void frmMain::AttachBrowsePage()
{
    // The returned page is not needed here; the call makes it on first use, which connects its
    // handlers to the window's controls.
    LogBrowsePage::of(*this);
}

namespace {
// Looking at a stored log without the data page (tools/screenshot.sh):
// MV4820_SHOW_LOG="kind:seqNo" opens it in the Table view, with ":g" in
// the Graph view, with ":s" with its summary, with ":ge" in the Graph view
// with its Event box ticked (":gec" also its Cursor box, which gives the
// graph the keys), once the window is first shown.
class ShowLogOnFirstShow : public QObject {
public:
    // The window owns this object as its parent. Flags are single letters looked for anywhere in
    // the text, so "ge" and "eg" mean the same.
    ShowLogOnFirstShow(frmMain& window, int kind, qint64 seqNo, const QString& flags)
        : QObject(&window)
        , window_(window)
        , kind_(kind)
        , seqNo_(seqNo)
        , graph_(flags.contains(QLatin1Char('g')))
        , summary_(flags.contains(QLatin1Char('s')))
        , events_(flags.contains(QLatin1Char('e')))
        , cursor_(flags.contains(QLatin1Char('c')))
    {
        window.installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &window_ && event->type() == QEvent::Show) {
            // The filter takes itself off at the first show, so hiding and showing the window
            // later does not open the log again.
            window_.removeEventFilter(this);
            // The work waits 300 ms, by which time the show event has been handled. The lambda
            // copies the values instead of using this object, and with the window as context it is
            // dropped if the window goes first.
            QTimer::singleShot(300, &window_,
                               [w = &window_, kind = kind_, seqNo = seqNo_, graph = graph_, summary = summary_,
                                events = events_, cursor = cursor_] {
                                   w->CurrentKind = kind;
                                   w->CurrentSeqNo = seqNo;
                                   {
                                       // With signals on, the option would run optBrowse_Click and
                                       // fill a table before LoadBrowseData has read the record.
                                       const QSignalBlocker block(w->optBrowse[0]);
                                       w->optBrowse[0]->setChecked(true);
                                   }
                                   w->LoadBrowseData();
                                   if (summary)
                                       w->vfgSummary->setVisible(true);
                                   for (QGroupBox* frame : w->fraMenu)
                                       frame->setVisible(false);
                                   w->fraMenu[frmMain::PageBrowse]->setVisible(true);
                                   w->ArrangeControls();
                                   // Signals stay on here and for the two boxes below, so the
                                   // usual click handlers switch the view, the events and the
                                   // cursor. A log too short for a graph has this option disabled
                                   // and stays in the table.
                                   if (graph && w->optBrowse[1]->isEnabled())
                                       w->optBrowse[1]->setChecked(true);
                                   // Tests the option again instead of the flag, because the graph
                                   // may have been refused just above.
                                   if (events && w->optBrowse[1]->isChecked())
                                       w->chkBrowse[5]->setChecked(true);
                                   if (cursor && w->optBrowse[1]->isChecked())
                                       w->chkBrowse[6]->setChecked(true);
                               });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    frmMain& window_;
    int kind_;
    qint64 seqNo_;
    bool graph_;
    bool summary_;
    bool events_;
    bool cursor_;
};
} // namespace

// ---- making the page ----------------------------------------------------------

LogBrowsePage& LogBrowsePage::of(frmMain& window)
{
    // Searches by type among the window's direct children. The constructor makes the page such a
    // child, so a second call finds the first page and the handlers are connected once.
    if (auto* page = window.findChild<LogBrowsePage*>(QString(), Qt::FindDirectChildrenOnly))
        return *page;
    return *new LogBrowsePage(window);
}

// The window is the QObject parent and so deletes the page. The handlers are connected before the
// environment is looked at, since the log opened from there works through them.
LogBrowsePage::LogBrowsePage(frmMain& window) : QObject(&window), w_(window)
{
    setObjectName(QStringLiteral("LogBrowsePage"));
    // saveText and saveBitmap ask for a file through this function and open no dialog themselves.
    chooser_ = [this](const QString& proposed, const QString& filter) { return askWithDialog(&w_, proposed, filter); };
    alarmIcon_ = makeAlarmIcon();
    connectHandlers();
    const QStringList asked = qEnvironmentVariable("MV4820_SHOW_LOG").split(QLatin1Char(':'));
    // An unset variable splits into one empty part and is ignored. "1:42:ge" gives kind 1, log 42
    // and flags "ge"; the flags may be left out, but kind and number must both parse.
    if (asked.size() >= 2) {
        bool kindOk = false;
        bool seqOk = false;
        const int kind = asked[0].toInt(&kindOk);
        const qint64 seqNo = asked[1].toLongLong(&seqOk);
        if (kindOk && seqOk)
            new ShowLogOnFirstShow(w_, kind, seqNo, asked.size() > 2 ? asked[2] : QString());
    }
}

LogBrowsePage::~LogBrowsePage() = default;

void LogBrowsePage::connectHandlers()
{
    // Option buttons and check boxes act on their state however it changed
    // (mouse, keys, a screen reader's toggle), so what they show is what the
    // page does; the page sets them from code with their signals blocked. The
    // button turned off says nothing: its partner turned on acts.
    for (QRadioButton* option : w_.optBrowse)
        connect(option, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                optBrowse_Click();
        });
    connect(w_.chkEvent, &QCheckBox::toggled, this, [this] { chkEvent_Click(); });
    connect(w_.chkOutline, &QCheckBox::toggled, this, [this] { chkOutline_Click(); });
    connect(w_.chkRawData, &QCheckBox::toggled, this, [this] { chkRawData_Click(); });
    for (int i = 0; i < int(w_.chkBrowse.size()); ++i)
        connect(w_.chkBrowse[i], &QCheckBox::toggled, this, [this, i] { chkBrowse_Click(i); });
    // The activated signal comes from a choice by the user, also when the same entry is chosen
    // again, and not from entries set by code.
    connect(w_.cmbBrowse, &QComboBox::activated, this, [this](int entry) { cmbBrowse_Click(entry); });
    // Return (index 4) is the window's own.
    for (int i = 0; i < 4; ++i)
        connect(w_.cmdBrowse[i], &QPushButton::clicked, this, [this, i] { cmdBrowse_Click(i); });
    connect(w_.zetGraph, &uclZetGraph::MouseDown, this,
            [this](int& button, int&, float& x, float& y) { zetGraph_MouseDown(button, x, y); });
    connect(w_.zetGraph, &uclZetGraph::MouseMove, this,
            [this](int&, int&, float& x, float& y) { zetGraph_MouseMove(x, y); });
    // The graph tells assistive tools its titles and the cursor's readout.
    connect(w_.zetGraph, &uclZetGraph::MouseUp, this, [this](int&, int&, float&, float&) { describeGraph(); });
    connect(w_.zetGraph, &uclZetGraph::KeyUp, this, [this](int&, int&) { describeGraph(); });
    // Mouse events of the table arrive at its viewport, not at the table widget, so the filter
    // sits there. Without tracking, moves would be reported only while a button is held and the
    // pointer would not change over an event cell.
    w_.vfgBrowse->viewport()->installEventFilter(this);
    w_.vfgBrowse->viewport()->setMouseTracking(true);

    // The last column takes the room the layout's widths leave.
    w_.vfgBrowse->horizontalHeader()->setStretchLastSection(true);
    w_.vfgSummary->horizontalHeader()->setStretchLastSection(true);
    w_.vfgSummary->setAccessibleName(QStringLiteral("Summary"));
    w_.vfgBrowse->setAccessibleName(QStringLiteral("Log table"));
    w_.cmbBrowse->setAccessibleName(LoadResText(TextZoom));
    UiShared::setBuddy(w_.lblTitle[1], w_.cmbBrowse);
}

// Made at first use and owned by the page, unlike the other records, which come from the window.
clsSnapShot& LogBrowsePage::SnapShotRec()
{
    if (!snapShot_)
        snapShot_ = std::make_unique<clsSnapShot>();
    return *snapShot_;
}

// Collects borrowed pointers to the window's records and the page's snapshot record. Each is taken
// from a reference, so none is null here and FillBrowseTable may dereference them unchecked.
BrowseTables::Records LogBrowsePage::records()
{
    Records r;
    r.interval = &w_.IntervalRec();
    r.alarm = &w_.AlarmRec();
    r.history = &w_.HistoryRec();
    r.alarmEvents = &w_.AlarmEventRec();
    r.troubleEvents = &w_.TroubleEventRec();
    r.powerEvents = &w_.PowerEventRec();
    r.snapShot = &SnapShotRec();
    return r;
}

// Counts the samples of gas 0 that decide whether an interval log gets a graph; the answer is 0
// when that gas is not enabled.
qint64 LogBrowsePage::CountValidSamples(const clsInterval& record)
{
    if (!record.GasListInfo(0, GasInfoIndex::Enable).toBool())
        return 0;
    qint64 count = 0;
    for (qint64 i = 0; i < record.DataCount(); ++i) {
        // Readings from 0 up count, and of the negative ones just -107: the values 0, 3.5, -107
        // and -1 make 3. The comparison with == works because float holds -107 exactly.
        const float v = record.GasValue(0, i).toFloat();
        if (v >= 0.0f || v == -107.0f)
            ++count;
    }
    return count;
}

// ---- loading --------------------------------------------------------------------

void LogBrowsePage::setCaption(int textId)
{
    const QString base = LoadResText(TextDataView);
    UiShared::setCaption(w_.fraMenu[frmMain::PageBrowse],
                         textId ? base + QLatin1Char('(') + LoadResText(textId) + QLatin1Char(')') : base);
}

// Buttons 0 to 2 go on and off together; button 3, which toggles the summary, has its own switch.
void LogBrowsePage::setCommands(bool print, bool summary)
{
    for (int i = 0; i < 3; ++i)
        w_.cmdBrowse[i]->setEnabled(print);
    w_.cmdBrowse[3]->setEnabled(summary);
}

void LogBrowsePage::setOptionsOff()
{
    w_.chkEvent->setEnabled(false);
    w_.chkOutline->setEnabled(false);
}

// Signals are blocked so that optBrowse_Click does not fill the table; the callers fill it when
// they are ready. The partner option turns off by exclusiveness, and its handler ignores being
// turned off.
void LogBrowsePage::selectTable()
{
    const QSignalBlocker block(w_.optBrowse[0]);
    w_.optBrowse[0]->setEnabled(true);
    w_.optBrowse[0]->setChecked(true);
}

// For logs without a graph. The table option must be selected before the fill, because
// FillBrowseTable leaves the grid alone while that option is off.
void LogBrowsePage::tableOnly()
{
    selectTable();
    w_.optBrowse[1]->setEnabled(false);
    FillBrowseTable();
}

// Used for bar-hole logs. With neither option on, FillBrowseTable skips its table switch,
// cmdBrowse_Click has to test the kind itself, and LoadBrowseData selects the table again for the
// next log of another kind.
void LogBrowsePage::deselectViews()
{
    // Exclusive option buttons cannot all be off; exclusiveness is lifted
    // for the moment of unchecking.
    for (QRadioButton* option : w_.optBrowse) {
        const QSignalBlocker block(option);
        option->setAutoExclusive(false);
        option->setChecked(false);
        option->setEnabled(false);
    }
    for (QRadioButton* option : w_.optBrowse)
        option->setAutoExclusive(true);
}

// Writes each reason to the log at once, but during a load only marks that the operator must be
// told. LoadBrowseData shows the one box when it ends.
void LogBrowsePage::reportReadFailure(const QString& why)
{
    // The reason is the engine's or the code's, in English: it goes to the
    // log, the operator reads the table's text in their language.
    qCWarning(lcLogBrowse).noquote() << "Log Browse: the stored log could not be read:" << why;
    // A load that meets several failures tells the operator once, at its end.
    if (loading_) {
        failurePending_ = true;
        return;
    }
    informReadFailure(readFailureText());
}

// The text about an unread trend file, when noteUnreadTrendFile stored one, goes before the
// general one.
QString LogBrowsePage::readFailureText() const
{
    return unreadTrendFileText_.isEmpty() ? LoadResText(TextStoredDataNotRead) : unreadTrendFileText_;
}

// Call it after ReLoad, when the record knows what it failed to read. It only stores the text;
// whether a box appears is up to reportReadFailure.
void LogBrowsePage::noteUnreadTrendFile(const LogRecord& record)
{
    if (record.UnreadTrendFile().isEmpty())
        return;
    // The failure names the entry at fault (the file, or a folder on its
    // way) once; the box then says how the samples come back.
    unreadTrendFileText_ =
        LoadResText(TextTrendFileNotRead, {modMain::FileFailureText(record.UnreadTrendFileFailure())});
}

// Reads the current log into the record of its kind and fills the views from it. The cases follow
// one order: empty the record, set the commands, give the record its number, ReLoad, then fill,
// since the fills read what ReLoad left. A failed read does not stop the fill; the views then show
// what the record holds, and the failure is reported at the end.
void LogBrowsePage::LoadBrowseData()
{
    BusyPointer busy;
    QGroupBox* page = w_.fraMenu[frmMain::PageBrowse];
    // The page is hidden while its controls change and gets its former state back afterwards, so a
    // load does not show a page that was hidden before.
    const bool wasShown = UiShared::isShownFlag(page);
    page->setVisible(false);

    {
        // Blocked because chkBrowse_Click would change and redraw the graph of the log shown
        // before.
        const QSignalBlocker block(w_.chkBrowse[0]);
        w_.chkBrowse[0]->setChecked(w_.Instrument().GasEnabled(0));
    }
    w_.optBrowse[0]->setEnabled(true);
    const LogKind kind = w_.CurrentKind.log();
    // A log shown after a bar-hole trend (no view chosen) opens as a table.
    if (kind != KindBarHole && !w_.optBrowse[0]->isChecked() && !w_.optBrowse[1]->isChecked())
        selectTable();

    // Rows of the log shown before stand for no moment of this one.
    rowDates_.clear();
    // Must be set before the fills: FillBrowseTable may meet a failure of its own, which has to
    // wait for the common message.
    loading_ = true;
    failurePending_ = false;
    unreadTrendFileText_.clear();
    QString why;
    bool read = true;
    switch (kind) {
    case KindNone:
        setCaption(0);
        selectTable();
        w_.optBrowse[1]->setEnabled(false);
        setCommands(false, false);
        setOptionsOff();
        Notifier::current().inform(LoadResText(TextNoDataSelected), LoadResText(TextNoViewData),
                                   NoticeIcon::Information);
        break;
    case KindInterval: {
        setCaption(TextIntervalTrend);
        clsInterval& r = w_.IntervalRec();
        r.ClearDatas();
        setCommands(true, true);
        w_.chkEvent->setEnabled(true);
        w_.chkOutline->setEnabled(true);
        {
            // chkOutline_Click calls LoadBrowseData, so setting this box with signals on would
            // start a load inside this one.
            const QSignalBlocker block(w_.chkOutline);
            w_.chkOutline->setChecked(Globals::CondensedSwitch);
        }
        r.setSeqNo(w_.CurrentSeqNo);
        // The condensed mode is given before ReLoad, and asked for again after it because the load
        // may have turned it on.
        r.setCondensed(Globals::CondensedSwitch);
        read = r.ReLoad(&why);
        noteUnreadTrendFile(r);
        // A log too long to show whole turns the page's Condensed switch on.
        if (r.Condensed())
            Globals::CondensedSwitch = true;
        // A graph needs at least 5 valid samples; with 4 the log opens as a table and the graph
        // option is disabled.
        if (CountValidSamples(r) >= 5) {
            w_.optBrowse[1]->setEnabled(true);
            FillBrowseTable();
            // The graph is filled even when the table is in view, which also sets up the gas boxes
            // and the zoom list for this log.
            FillBrowseGraph();
        } else {
            tableOnly();
        }
        break;
    }
    case KindAlarmTrend: {
        clsAlarm& r = w_.AlarmRec();
        r.ClearDatas();
        setCommands(true, true);
        setOptionsOff();
        r.setSeqNo(w_.CurrentSeqNo);
        read = r.ReLoad(&why);
        noteUnreadTrendFile(r);
        // The caption waits for ReLoad because it depends on the loaded sampling value: 2 names
        // the log an interval trend although its kind is the alarm trend.
        setCaption(r.GasBaseInfo(BaseInfoIndex::Sampling).toInt() == 2 ? TextIntervalTrend : TextAlarmTrend);
        // Counts the samples as they are, without the test for valid values that interval logs
        // get.
        if (r.DataCount() < 5) {
            tableOnly();
        } else {
            w_.optBrowse[1]->setEnabled(true);
            FillBrowseTable();
            FillBrowseGraph();
        }
        break;
    }
    case KindCalHistory:
    case KindBumpTest: {
        setCaption(kind == KindCalHistory ? TextCalibrationHistory : TextBumpTest);
        clsHistory& r = w_.HistoryRec();
        r.ClearDatas();
        setCommands(true, true);
        setOptionsOff();
        r.setSeqNo(w_.CurrentSeqNo);
        read = r.ReLoad(&why);
        tableOnly();
        break;
    }
    case KindAlarmEvents:
    case KindTroubleEvents:
    case KindPowerEvents:
        setCaption(kind == KindAlarmEvents         ? TextAlarmEvents
                       : kind == KindTroubleEvents ? TextTroubleEvents
                                                   : TextPowerEvents);
        setCommands(true, true);
        setOptionsOff();
        // The record loaded here is separate from the table's rows, which FillEventTable reads
        // from the database within tableOnly.
        if (kind == KindAlarmEvents) {
            w_.AlarmEventRec().setSeqNo(w_.CurrentSeqNo);
            read = w_.AlarmEventRec().ReLoad(&why);
        } else if (kind == KindTroubleEvents) {
            w_.TroubleEventRec().setSeqNo(w_.CurrentSeqNo);
            read = w_.TroubleEventRec().ReLoad(&why);
        } else {
            w_.PowerEventRec().setSeqNo(w_.CurrentSeqNo);
            read = w_.PowerEventRec().ReLoad(&why);
        }
        tableOnly();
        break;
    // No record is loaded for this kind; FillEventTable reads the rows and also writes the
    // summary, so a failure is reported from there.
    case KindSensorHistory:
        setCaption(TextSensorChangeHistory);
        setCommands(true, true);
        setOptionsOff();
        tableOnly();
        break;
    // Uses the interval record but no table or graph: the summary is shown at once, its toggle
    // button is disabled and both view options are off.
    case KindBarHole: {
        setCaption(TextBarHole);
        clsInterval& r = w_.IntervalRec();
        r.ClearDatas();
        setCommands(true, false);
        w_.vfgSummary->setVisible(true);
        setOptionsOff();
        r.setSeqNo(w_.CurrentSeqNo);
        read = r.ReLoad(&why);
        noteUnreadTrendFile(r);
        deselectViews();
        FillBrowseTable();
        break;
    }
    case KindSnapShot: {
        setCaption(TextSnapShot);
        clsSnapShot& r = SnapShotRec();
        r.ClearDatas();
        setCommands(true, true);
        setOptionsOff();
        r.setSeqNo(w_.CurrentSeqNo);
        read = r.ReLoad(&why);
        tableOnly();
        break;
    }
    default:
        break;
    }
    page->setVisible(wasShown);
    // Makes the next change of view fill that view anew for this log.
    viewFilled_ = false;
    if (!read)
        reportReadFailure(why);
    // Cleared only after the report above, so that a failed ReLoad and a failed table fill are
    // both logged but end in a single box. If both happen for an alarm event log, the log gets two
    // lines and the operator one message.
    loading_ = false;
    if (failurePending_) {
        failurePending_ = false;
        informReadFailure(readFailureText());
    }
}

void LogBrowsePage::scrollToAlarmRow()
{
    FlexGridModel& table = w_.vfgBrowse->model();
    // AlarmTopRow expects the last row visible when row 1 is on top, so the table is scrolled
    // there before BottomRow is asked.
    table.setTopRow(1);
    table.setTopRow(AlarmTopRow(w_.vfgBrowse->BottomRow()));
}

// Refreshes the summary in either view, but the table only while its option is on. In the graph
// view the rows therefore wait until optBrowse_Click calls this again.
void LogBrowsePage::FillBrowseTable()
{
    BusyPointer busy;
    const LogKind kind = w_.CurrentKind.log();
    FlexGridModel& summary = w_.vfgSummary->model();
    FlexGridModel& table = w_.vfgBrowse->model();
    const Records recs = records();
    // Only hides the summary for kinds without one; showing it again is left to the summary button
    // and the bar-hole load.
    if (!FillSummary(summary, kind, recs))
        w_.vfgSummary->setVisible(false);

    bool alarmTable = false;
    {
        // The scope ends before the alarm row is scrolled to, so redraw is on again by then.
        SuspendedRedraw redraw(*w_.vfgBrowse);
        if (w_.optBrowse[0]->isChecked()) {
            switch (kind) {
            case KindInterval: {
                IntervalTableResult result = FillIntervalTable(table, summary, *recs.interval, w_.chkEvent->isChecked(),
                                                               Globals::CondensedSwitch, Globals::DebugSwitch);
                // Kept in step with the table's rows: entry n is the moment of row n, which
                // vfgBrowse_MouseDown looks up.
                rowDates_ = std::move(result.rowDates);
                break;
            }
            case KindAlarmTrend:
                FillAlarmTable(table, *recs.alarm);
                alarmTable = true;
                break;
            case KindCalHistory:
            case KindBumpTest:
                FillHistoryTable(table, *recs.history, kind);
                break;
            case KindSnapShot:
                FillSnapshotTable(table, *recs.snapShot);
                break;
            case KindAlarmEvents:
            case KindTroubleEvents:
            case KindPowerEvents:
            case KindSensorHistory: {
                QString why;
                auto database = LogQueries::Open(modMain::DatabasePath(), &why);
                // The chain stops at a database that did not open, so why then holds the reason
                // from Open, and otherwise the one from the failed statement.
                const bool ok = database && FillEventTable(table, summary, kind, w_.CurrentSeqNo, *database, &why);
                if (!ok)
                    reportReadFailure(why);
                break;
            }
            default:
                break;
            }
            // Only interval rows stand for moments; dates left from an interval log would belong
            // to other rows.
            if (kind != KindInterval)
                rowDates_.clear();
        }
        if (kind == KindBarHole) {
            // Stands outside the option test because a bar-hole log has neither option on. Passing
            // the grid's own size empties it without resizing it.
            resetGrid(table, table.Rows(), table.Cols());
            rowDates_.clear();
        }
    }
    if (alarmTable) {
        scrollToAlarmRow();
        // Once the page is shown and laid out the visible rows are known.
        QTimer::singleShot(0, this, [this] {
            // Asked again because another log may have been loaded, or the view changed, before
            // the timer fires.
            if (w_.CurrentKind == KindAlarmTrend && w_.vfgBrowse->isVisible())
                scrollToAlarmRow();
        });
    }
}

// ---- graph --------------------------------------------------------------------------

void LogBrowsePage::applyGraphResult(const BrowseGraph::FillResult& result, int boxes)
{
    QCheckBox* gas = w_.chkBrowse[0];
    UiShared::setCaption(gas, result.gasCaption);
    UiShared::setForeColor(gas, AppSettings().GraphColor[0]);
    for (int k = 0; k < boxes; ++k) {
        // Blocked because the graph is already filled to match; chkBrowse_Click would set the
        // curves again and pull the focus to the graph.
        const QSignalBlocker block(w_.chkBrowse[k]);
        w_.chkBrowse[k]->setChecked(result.gasBoxes[size_t(k)]);
        w_.chkBrowse[k]->setVisible(result.gasBoxes[size_t(k)]);
    }
    // The event and cursor boxes belong to the graph view, so a fill made behind the table does
    // not bring them up.
    if (w_.optBrowse[1]->isChecked()) {
        w_.chkBrowse[5]->setVisible(true);
        w_.chkBrowse[6]->setVisible(true);
    }
    const QSignalBlocker block(w_.cmbBrowse);
    w_.cmbBrowse->clear();
    w_.cmbBrowse->addItems(result.zoomEntries);
    w_.cmbBrowse->setCurrentIndex(0);
    describeGraph();
}

// Rebuilds the spoken text from the titles and, while the cursor shows, its readout lines. Titles
// "A" and "B" with the readout "C\r\nD" become "A; B; C; D".
void LogBrowsePage::describeGraph()
{
    uclZetGraph& graph = *w_.zetGraph;
    QStringList parts{graph.TitleTop(), graph.TitleBottom()};
    if (graph.CursorVisible()) {
        const QString readout = graph.cursorPlacement().readout;
        parts << readout.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    graph.setAccessibleName(graph.TitleTop());
    graph.setAccessibleDescription(parts.join(QStringLiteral("; ")));
}

// Passes the present state of the event and cursor boxes to the fill, so a new graph keeps the
// user's choice. Kinds other than the two trends are left alone.
void LogBrowsePage::FillBrowseGraph()
{
    BusyPointer busy;
    BrowseGraph::FillOptions options;
    options.eventsOn = w_.chkBrowse[5]->isChecked();
    options.cursorOn = w_.chkBrowse[6]->isChecked();
    options.colour = AppSettings().GraphColor[0];
    if (w_.CurrentKind == KindInterval)
        applyGraphResult(BrowseGraph::FillInterval(*w_.zetGraph, w_.IntervalRec(), options), 1);
    else if (w_.CurrentKind == KindAlarmTrend)
        applyGraphResult(BrowseGraph::FillAlarm(*w_.zetGraph, w_.AlarmRec(), options), 4);
}

// Used instead of a new fill when the graph view is entered again. Boxes and curves go back to the
// gases the record has enabled, so a curve the user had switched off returns.
void LogBrowsePage::syncGasBoxes()
{
    const bool interval = w_.CurrentKind == KindInterval;
    // The casts give both branches one common type, which the conditional operator needs for two
    // different record classes.
    const GasInfoSource& record = interval ? static_cast<const GasInfoSource&>(w_.IntervalRec())
                                           : static_cast<const GasInfoSource&>(w_.AlarmRec());
    for (int k = 0; k < 4; ++k) {
        const bool enabled = record.GasListInfo(k, GasInfoIndex::Enable).toBool();
        const QSignalBlocker block(w_.chkBrowse[k]);
        if (interval && k == 0 && !enabled && record.GasListInfo(4, GasInfoIndex::Enable).toBool()) {
            // Box 0 stands for gas 4 of a log that only carries that one.
            w_.chkBrowse[0]->setChecked(true);
            w_.chkBrowse[0]->setVisible(true);
            w_.zetGraph->setSampleVisible(0, true);
            continue;
        }
        w_.chkBrowse[k]->setChecked(enabled);
        w_.chkBrowse[k]->setVisible(enabled);
        // Set directly, because the blocked signal keeps chkBrowse_Click from passing the box's
        // state to the curve.
        w_.zetGraph->setSampleVisible(k, enabled);
    }
    w_.chkBrowse[5]->setVisible(true);
    w_.chkBrowse[6]->setVisible(true);
}

// ---- views and boxes -------------------------------------------------------------

void LogBrowsePage::optBrowse_Click()
{
    {
        BusyPointer busy;
        if (w_.optBrowse[0]->isChecked()) {
            if (!viewFilled_) {
                FillBrowseTable();
                viewFilled_ = true;
            }
            w_.zetGraph->setVisible(false);
            w_.vfgBrowse->setVisible(true);
        } else if (w_.optBrowse[1]->isChecked()) {
            w_.zetGraph->setVisible(true);
            w_.vfgBrowse->setVisible(false);
            if (w_.CurrentKind == KindInterval || w_.CurrentKind == KindAlarmTrend) {
                if (viewFilled_) {
                    syncGasBoxes();
                } else {
                    FillBrowseGraph();
                    viewFilled_ = true;
                }
            }
            // The graph takes the focus so that keys reach it and not the option button.
            w_.zetGraph->setFocus();
        }
        // Comes last, because the layout has to see which view is now visible.
        w_.ArrangeControls();
    }
}

// The event choice is read by FillBrowseTable itself, so a fill is enough without reading the log
// again. The condensed box is locked while only events are shown.
void LogBrowsePage::chkEvent_Click()
{
    FillBrowseTable();
    w_.chkOutline->setEnabled(!w_.chkEvent->isChecked());
}

// Needs a full load, not just a fill, because the condensed mode is given to the record before
// ReLoad. The switch is set first since LoadBrowseData takes the mode from it.
void LogBrowsePage::chkOutline_Click()
{
    Globals::CondensedSwitch = w_.chkOutline->isChecked();
    LoadBrowseData();
    w_.ArrangeControls();
}

// Only stores the choice; nothing on the page is drawn again for it.
void LogBrowsePage::chkRawData_Click()
{
    Globals::RawExportSwitch = w_.chkRawData->isChecked();
}

// Boxes 0 to 4 switch one curve each, 5 the events and 6 the cursor. Other indexes are ignored.
void LogBrowsePage::chkBrowse_Click(int index)
{
    uclZetGraph& graph = *w_.zetGraph;
    if (index < 0 || index > 6)
        return;
    const bool on = w_.chkBrowse[index]->isChecked();
    if (index <= 4) {
        graph.setSampleVisible(index, on);
        // A curve's events show only while both its own box and the event box are ticked, so
        // hiding a curve hides its events too.
        graph.setEventVisible(index, on && w_.chkBrowse[5]->isChecked());
    } else if (index == 5) {
        for (int s = 0; s < graph.SampleDataCount(); ++s)
            graph.setEventVisible(s, on);
        graph.setEventVisible(1000, on);
    } else {
        graph.setCursorVisible(on);
    }
    // Clicking a box took the focus; it goes back to the graph so that its keys work on. A hidden
    // graph is not redrawn.
    if (graph.isVisible()) {
        graph.Refresh();
        graph.setFocus();
    }
}

void LogBrowsePage::cmbBrowse_Click(int entry)
{
    bool ok = false;
    // Reads the zoom from the entry's text: "200" sets 200, and an entry that is not a plain
    // number changes nothing.
    const int zoom = w_.cmbBrowse->itemText(entry).toInt(&ok);
    if (!ok)
        return;
    w_.zetGraph->setZoom(zoom);
    if (w_.zetGraph->isVisible()) {
        w_.zetGraph->Refresh();
        w_.zetGraph->setFocus();
    }
}

// ---- commands --------------------------------------------------------------------------

void LogBrowsePage::cmdBrowse_Click(int index)
{
    // A save pumps window messages while it writes; the page's commands wait
    // for it.
    if (exporting_)
        return;
    const LogKind kind = w_.CurrentKind.log();
    // A bar-hole log has no option on and would otherwise count as a graph, so its kind is tested
    // as well.
    const bool tableView = w_.optBrowse[0]->isChecked() || kind == KindBarHole;
    switch (index) {
    case 0: {
        // The request only borrows the records and grid models, and carries just the record that
        // fits the kind. Event and history logs set no record pointer and go with the two grids
        // alone.
        PrintRequest request;
        {
            BusyPointer busy;
            request.DataType = kind;
            request.GraphReport = !tableView;
            request.SeqNo = w_.CurrentSeqNo;
            if (kind == KindInterval || kind == KindBarHole)
                request.IntervalData = &w_.IntervalRec();
            else if (kind == KindAlarmTrend)
                request.AlarmData = &w_.AlarmRec();
            else if (kind == KindSnapShot)
                request.SnapData = &SnapShotRec();
            request.Caller = &w_;
            request.BrowseGrid = &w_.vfgBrowse->model();
            request.SummaryGrid = &w_.vfgSummary->model();
        }
        // Called after the scope above has ended, so the hourglass is gone while the print job
        // runs.
        w_.PrintJob(request);
        afterCommand();
        break;
    }
    case 2:
        if (tableView)
            saveText();
        else
            saveBitmap();
        break;
    case 3:
        w_.vfgSummary->setVisible(!UiShared::isShownFlag(w_.vfgSummary));
        w_.ArrangeControls();
        afterCommand();
        break;
    default:
        break;
    }
}

// Redraws a visible graph and gives it the focus back from the command button; in the table view
// it does nothing.
void LogBrowsePage::afterCommand()
{
    if (w_.zetGraph->isVisible()) {
        w_.zetGraph->Refresh();
        w_.zetGraph->setFocus();
    }
}

// Starts from the last file written, or from "Sample" in the start folder: "/home" gives
// "/home/Sample.csv".
QString LogBrowsePage::ProposedName(bool bitmap) const
{
    const QString extension = bitmap ? QStringLiteral("bmp") : QStringLiteral("csv");
    if (w_.ExportPath.isEmpty()) {
        QString folder = Globals::StartFolder;
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        return folder + QStringLiteral("Sample.") + extension;
    }
    // The last three characters of the path count as its extension, compared without case. For a
    // bitmap "/data/run.BMP" stays as it is, and "/data/run.csv" becomes "/data/run.bmp".
    if (w_.ExportPath.right(3).toUpper() == extension.toUpper())
        return w_.ExportPath;
    return w_.ExportPath.left(w_.ExportPath.size() - 3) + extension;
}

// The interval filter follows the unit in the heading of table column 2, so the table must already
// be filled; saveText, its caller, runs only in the table view.
QString LogBrowsePage::TextFilter() const
{
    if (w_.CurrentKind == KindInterval)
        return LoadResText(w_.vfgBrowse->TextMatrix(0, 2).contains(QLatin1String("%LEL")) ? TextCsvFilterLel
                                                                                          : TextCsvFilterVolume);
    if (w_.CurrentKind == KindAlarmTrend)
        return LoadResText(TextCsvFilterLel);
    return LoadResText(TextCsvFilter);
}

// A cancelled choice or a refused overwrite ends the save with nothing written. A failed write has
// already been reported by WriteTextFile.
void LogBrowsePage::saveText()
{
    const auto choice = chooser_(ProposedName(false), TextFilter());
    if (!choice || choice->fileName.isEmpty())
        return;
    if (!ExportFailure::confirmReplace(choice->fileName)) {
        afterCommand();
        return;
    }
    if (WriteTextFile(choice->fileName, choice->filterIndex))
        afterCommand();
}

// Follows the same steps as saveText, but the chosen filter has no effect, as bitmap is the one
// format.
void LogBrowsePage::saveBitmap()
{
    const auto choice = chooser_(ProposedName(true), LoadResText(TextBitmapFilter));
    if (!choice || choice->fileName.isEmpty())
        return;
    if (!ExportFailure::confirmReplace(choice->fileName)) {
        afterCommand();
        return;
    }
    if (WriteBitmapFile(choice->fileName))
        afterCommand();
}

// Writes the log through BrowseExport, not from the table's cells, and answers true only when the
// file was committed. On failure the reason is logged, the operator is told and ExportPath keeps
// its old value.
bool LogBrowsePage::WriteTextFile(const QString& fileName, int filterIndex)
{
    BusyPointer busy;
    // Set before the progress window opens and before the pump first runs, because cmdBrowse_Click
    // relies on it to refuse a second command meanwhile.
    exporting_ = true;
    Globals::OpState = Globals::OpExport;
    frmUpload progress(&w_);
    progress.Open();

    BrowseExport::Options options;
    // Only the second filter writes tabs; the others write commas.
    options.separator = filterIndex == 2 ? QLatin1Char('\t') : QLatin1Char(',');
    options.filterIndex = filterIndex;
    options.debugRows = Globals::DebugSwitch;
    // Lets windows repaint during a long export; user input is left in the queue until the normal
    // event loop runs again.
    options.pump = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };

    QString why;
    // Set when the file was at fault (not the log's reading): the operator
    // reads why in their language.
    FileFailure failure;
    bool ok = false;
    {
        // The new text goes to a temporary file beside the old one and takes
        // its place only when complete: a failure never costs the old file.
        QSaveFile file(fileName);
        // Unbuffered: the export buffers its lines itself, and a write error
        // must reach the file's state before commit (a buffered QSaveFile
        // only meets it while closing, and then renames a cut file into
        // place).
        if (!ExportFailure::open(file, QIODevice::WriteOnly | QIODevice::Unbuffered, &failure)) {
            why = failure.logText();
        } else {
            LogbookHandle database;
            const LogKind kind = w_.CurrentKind.log();
            // Event kinds are exported from the database, the others from the records already
            // loaded, so only the former open it.
            const bool needsDatabase = LogKinds::IsEventKind(kind);
            if (needsDatabase)
                database = LogQueries::Open(modMain::DatabasePath(), &why);
            int writeError = 0;
            // Write is not reached when a needed database did not open; why then already holds the
            // reason from Open.
            if ((!needsDatabase || database)
                && BrowseExport::Write(file, kind, records(), w_.CurrentSeqNo, database.get(), options, &why,
                                       &writeError)) {
                ok = ExportFailure::commit(file, &failure);
                if (!ok)
                    why = failure.logText();
            } else {
                // An error number means the file was at fault. Without one, failure stays empty
                // and the actual reason is found only in the log.
                if (writeError != 0)
                    failure = ExportFailure::of(fileName, writeError);
                // Drops the temporary file, so an existing file of that name stays as it was.
                file.cancelWriting();
            }
        }
    }
    // The progress window, the state and the flag are put back before any message, so the page is
    // usable again whether the export worked or not.
    progress.Close();
    Globals::OpState = Globals::OpIdle;
    exporting_ = false;
    if (!ok) {
        qCWarning(lcLogBrowse).noquote() << "Log Browse: export to" << fileName << "failed:" << why;
        informNotWritten(fileName, failure);
        return false;
    }
    // Remembered only after success; the next ProposedName starts from it.
    w_.ExportPath = fileName;
    return true;
}

// Saves the graph's picture, with the same rule as the text export: the old file is replaced only
// by a complete new one.
bool LogBrowsePage::WriteBitmapFile(const QString& fileName)
{
    QString why;
    FileFailure failure;
    bool ok = false;
    // The picture is made in memory first: only the write of its bytes
    // meets the file, and the system's reason is taken right there.
    QByteArray picture;
    {
        QBuffer memory(&picture);
        memory.open(QIODevice::WriteOnly);
        QImageWriter writer(&memory, "bmp");
        if (!writer.write(w_.zetGraph->Picture())) {
            why = writer.errorString();
            // An empty array marks the failed encoding, so the file is not even opened and part of
            // a picture is not written.
            picture.clear();
        }
    }
    if (!picture.isEmpty()) {
        QSaveFile file(fileName);
        // The chain stops at the first step that fails, so failure describes that step. Without a
        // commit QSaveFile discards its temporary file.
        ok = ExportFailure::open(file, QIODevice::WriteOnly | QIODevice::Unbuffered, &failure)
            && ExportFailure::write(file, picture, &failure) && ExportFailure::commit(file, &failure);
        if (!ok)
            why = failure.logText();
    }
    if (!ok) {
        qCWarning(lcLogBrowse).noquote() << "Log Browse: bitmap" << fileName << "could not be written:" << why;
        informNotWritten(fileName, failure);
        return false;
    }
    w_.ExportPath = fileName;
    return true;
}

// ---- event-to-alarm-trend search -----------------------------------------------

qint64 LogBrowsePage::FindAlarmTrendNear(qint64 seqNo, const QString& serialNo, double eventTime)
{
    QString why;
    auto database = LogQueries::Open(modMain::DatabasePath(), &why);
    if (!database) {
        qCWarning(lcLogBrowse).noquote() << "Log Browse: trend search without database:" << why;
        return -1;
    }
    const qint64 found = AlarmTrendSearch::FindAlarmTrendNear(
        *database, seqNo, serialNo, eventTime, Globals::TrendSearchBefore, Globals::TrendSearchAfter, &why);
    // A negative answer with an empty reason means that nothing was found, which is no failure and
    // is not logged.
    if (found < 0 && !why.isEmpty())
        qCWarning(lcLogBrowse).noquote() << "Log Browse: trend search failed:" << why;
    return found;
}

// The result travels through the globals, so they must be set before OpenTrendSearch. The date is
// that of the event clicked, not of the trend found.
void LogBrowsePage::handOver(qint64 seqNo, double eventTime)
{
    Globals::TrendSearchSeqNo = seqNo;
    Globals::TrendSearchKind = KindAlarmTrend;
    Globals::TrendSearchDate = eventTime;
    w_.OpenTrendSearch();
}

// Shared by clicks in the graph and the table. The serial number comes from the interval record,
// and pointerOwner is the widget whose cursor is taken back on both ways out.
void LogBrowsePage::searchFrom(double eventTime, QWidget* pointerOwner)
{
    const QString serial = w_.IntervalRec().GasBaseInfo(BaseInfoIndex::SerialNo).toString();
    qint64 found = -1;
    {
        // The scope ends the hourglass before the notice or the trend search opens.
        BusyPointer busy;
        found = FindAlarmTrendNear(w_.CurrentSeqNo, serial, eventTime);
    }
    if (found < 0) {
        pointerOwner->unsetCursor();
        Notifier::current().inform(LoadResText(MsgTrendNotFound), LoadResText(MsgTrendSearch), NoticeIcon::Information);
        return;
    }
    handOver(found, eventTime);
    pointerOwner->unsetCursor();
}

// A click starts a search only while events are shown and the label found at that point is one
// AlarmTrendSearch accepts.
void LogBrowsePage::zetGraph_MouseDown(int, float x, float y)
{
    uclZetGraph& graph = *w_.zetGraph;
    if (!w_.chkBrowse[5]->isChecked()) {
        w_.unsetCursor();
        return;
    }
    double date = 0.0;
    QString label;
    // The x position is turned into the graph's data value, while y stays a position rounded to a
    // whole number: 41.6 becomes 42.
    graph.SearchEvent(graph.xData(x), std::int32_t(std::lround(y)), date, label);
    if (!AlarmTrendSearch::IsSearchLabel(label))
        return;
    graph.setMousePointer(11);
    searchFrom(date, &graph);
    // searchFrom returns here whether or not a trend was found, so the pointer is reset in both
    // cases.
    graph.setMousePointer(0);
}

// Makes the same lookup and label test as zetGraph_MouseDown, so the warning sign appears where a
// click would search. Change the two together.
void LogBrowsePage::zetGraph_MouseMove(float x, float y)
{
    uclZetGraph& graph = *w_.zetGraph;
    if (!w_.chkBrowse[5]->isChecked()) {
        graph.setMousePointer(0);
        return;
    }
    double date = 0.0;
    QString label;
    graph.SearchEvent(graph.xData(x), std::int32_t(std::lround(y)), date, label);
    if (AlarmTrendSearch::IsSearchLabel(label)) {
        graph.setMouseIcon(alarmIcon_);
        graph.setMousePointer(99);
    } else {
        graph.setMousePointer(0);
    }
}

namespace {
// The one test behind both the pointer and the click in the table. Row and column must be above 0,
// which leaves out the headings and the -1 that rowAt and columnAt give outside the cells.
bool searchableCell(const frmMain& w, int row, int col)
{
    if (w.CurrentKind != KindInterval || row <= 0 || col <= 0)
        return false;
    const FlexGridModel& table = w.vfgBrowse->model();
    const auto colour = table.CellBackColorAt(row, col);
    // A cell without a back colour and one with colour 0 both count as uncoloured.
    return AlarmTrendSearch::IsSearchCell(table.TextMatrix(row, col), colour.has_value() && *colour != 0);
}
} // namespace

void LogBrowsePage::vfgBrowse_MouseDown(int button, int row, int col)
{
    // The right button is 2 in the numbering that eventFilter hands over, so it never starts a
    // search.
    if (button == 2 || !searchableCell(w_, row, col))
        return;
    // The row keeps the moment it shows; the displayed text is never read back.
    if (row >= int(rowDates_.size()) || rowDates_[size_t(row)] == 0.0)
        return;
    QWidget* viewport = w_.vfgBrowse->viewport();
    // searchFrom takes this cursor off again, as the viewport is passed to it as the owner.
    viewport->setCursor(Qt::WaitCursor);
    searchFrom(rowDates_[size_t(row)], viewport);
}

void LogBrowsePage::vfgBrowse_MouseMove(int row, int col)
{
    QWidget* viewport = w_.vfgBrowse->viewport();
    if (searchableCell(w_, row, col))
        viewport->setCursor(QCursor(alarmIcon_, 12, 12));
    else
        viewport->unsetCursor();
}

// Turns mouse events of the table's viewport into row and column calls. It only watches: the
// events go on, so selecting cells works as usual.
bool LogBrowsePage::eventFilter(QObject* watched, QEvent* event)
{
    // The mouse alone is asked for: the table's other events (its last ones
    // among them) never reach the window's members from here.
    const QEvent::Type type = event->type();
    if ((type == QEvent::MouseButtonPress || type == QEvent::MouseMove) && watched == w_.vfgBrowse->viewport()) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->position().toPoint();
        // Both lookups give -1 beside the cells, which searchableCell refuses.
        const int row = w_.vfgBrowse->rowAt(at.y());
        const int col = w_.vfgBrowse->columnAt(at.x());
        if (type == QEvent::MouseMove) {
            vfgBrowse_MouseMove(row, col);
        } else {
            // Right becomes 2 and middle 4; the left button and the rest become 1.
            const int button = mouse->button() == Qt::RightButton ? 2 : mouse->button() == Qt::MiddleButton ? 4 : 1;
            vfgBrowse_MouseDown(button, row, col);
        }
    }
    return QObject::eventFilter(watched, event);
}
