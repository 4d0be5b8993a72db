#include "app/frmMain.h"

#include "app/DownloadBinding.h"
#include "download/HlifLinkOperations.h"

#include "app/CommandButton.h"
#include "app/FlexGrid.h"
#include "app/KeyedTreeWidget.h"
#include "app/LampShape.h"
#include "app/LogBox.h"
#include "app/TitledFrameStyle.h"
#include "app/UiShared.h"
#include "app/UiTexts.h"
#include "app/ValueBoxAccessible.h"
#include "common/DatabaseFile.h"
#include "common/Globals.h"
#include "common/MessageCatalog.h"
#include "graph/uclZetGraph.h"
#include "link/SerialLog.h"
#include "link/uclHlif.h"
#include "model/clsInstrument.h"
#include "records/events/clsAlarmEvent.h"
#include "records/events/clsHistory.h"
#include "records/events/clsPowerEvent.h"
#include "records/events/clsTroubleEvent.h"
#include "records/trend/clsAlarm.h"
#include "records/trend/clsInterval.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QThread>
#include <QTimer>

using namespace UiTexts;

namespace {

// Design sizes (twips) of the controls whose size no layout rule sets.
constexpr double LineHeight = 300; // labels, check and option boxes
constexpr double ButtonHeight = 375;
constexpr double LampSide = 255;

template <typename T>
T* make(QWidget* parent, const char* name)
{
    auto* widget = new T(parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

template <typename T>
T* makeIndexed(QWidget* parent, const char* name, int index)
{
    auto* widget = new T(parent);
    widget->setObjectName(QStringLiteral("%1(%2)").arg(QString::fromLatin1(name)).arg(index));
    return widget;
}

QWidget* makeBorderless(QWidget* parent, const char* name)
{
    auto* widget = make<QWidget>(parent, name);
    widget->setAutoFillBackground(false);
    return widget;
}

QLabel* makeValueBox(QWidget* parent, const char* name, int index)
{
    auto* label = makeIndexed<QLabel>(parent, name, index);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, Qt::white);
    // The sunken edge draws its bottom and right in the light colour, white by
    // default: on a white box beside a pale frame that side vanished.
    palette.setColor(QPalette::Light, palette.color(QPalette::Mid));
    label->setPalette(palette);
    ValueBoxAccessible::mark(label);
    return label;
}

} // namespace

frmMain::frmMain(QWidget* parent) : QWidget(parent), link_(std::make_unique<uclHlif>())
{
    construct();
}

frmMain::frmMain(std::unique_ptr<uclHlif> link, QWidget* parent) : QWidget(parent), link_(std::move(link))
{
    if (!link_)
        link_ = std::make_unique<uclHlif>();
    construct();
}

frmMain::~frmMain()
{
    // Hidden while its models and page objects still live: hiding a shown
    // window takes the focus from the box that has it, and the box's leave
    // handler writes into the model. Left to the base class, the same hiding
    // comes after the members are gone.
    hide();
    SerialLog::setFailureObserver({});
    // A window that goes without its close (the program is ended otherwise)
    // still gives the database back to other copies.
    if (!unloaded_ && !endRequested_) {
        if (link_)
            link_->setTimerEnabled(false);
        modMain::CloseLogDatabase();
    }
    // The window's parts that are not widgets (the pages' objects, the
    // bindings, the grids' editors, the timer) hold this window by reference,
    // watch its widgets and answer its link: they go now, while the window is
    // whole. Left to the base class they would go after this window's members
    // and after the widgets before them, whose last events reach them first.
    const QList<QObject*> parts = findChildren<QObject*>(Qt::FindDirectChildrenOnly);
    for (QObject* part : parts) {
        if (!part->isWidgetType())
            delete part;
    }
}

void frmMain::construct()
{
    setObjectName(QStringLiteral("frmMain"));
    tmrInter = new QTimer(this);
    tmrInter->setObjectName(QStringLiteral("tmrInter"));
    connect(tmrInter, &QTimer::timeout, this, &frmMain::tick);
    // A failed memory copy is sounded once.
    connect(link_.get(), &uclHlif::Beep, this, [] { QApplication::beep(); });

    buildSideButtons();
    buildDownloadPage();
    buildInstrumentPage();
    buildDataPage();
    buildBrowsePage();
    buildHistoryPage();
    buildOptionPage();
    connectHandlers();
    attachDownload();
    TitledFrameStyle::applyTo(this);
    UiShared::showLabelsAsPlainText(this);
    // Lines that stop reaching the serial log (a full start folder) are told
    // in the log box, once; a line may be written on a worker's thread.
    SerialLog::setFailureObserver([this](const QString& path, const FileFailure& why) {
        QMetaObject::invokeMethod(this, [this, path, why] { tellSerialLogFailure(path, why); });
    });

    Form_Initialize();
    Form_Load();
}

// ---- Models and records, created on first use ------------------------------

clsInstrument& frmMain::Instrument()
{
    if (!instrument_)
        instrument_ = std::make_unique<clsInstrument>();
    return *instrument_;
}

clsInstrument& frmMain::LogInstrument()
{
    if (!logInstrument_)
        logInstrument_ = std::make_unique<clsInstrument>();
    return *logInstrument_;
}

clsInterval& frmMain::IntervalRec()
{
    if (!intervalRec_)
        intervalRec_ = std::make_unique<clsInterval>();
    return *intervalRec_;
}

clsAlarm& frmMain::AlarmRec()
{
    if (!alarmRec_)
        alarmRec_ = std::make_unique<clsAlarm>();
    return *alarmRec_;
}

clsHistory& frmMain::HistoryRec()
{
    if (!historyRec_)
        historyRec_ = std::make_unique<clsHistory>();
    return *historyRec_;
}

clsAlarmEvent& frmMain::AlarmEventRec()
{
    if (!alarmEventRec_)
        alarmEventRec_ = std::make_unique<clsAlarmEvent>();
    return *alarmEventRec_;
}

clsTroubleEvent& frmMain::TroubleEventRec()
{
    if (!troubleEventRec_)
        troubleEventRec_ = std::make_unique<clsTroubleEvent>();
    return *troubleEventRec_;
}

clsPowerEvent& frmMain::PowerEventRec()
{
    if (!powerEventRec_)
        powerEventRec_ = std::make_unique<clsPowerEvent>();
    return *powerEventRec_;
}

// ---- Building the controls --------------------------------------------------

void frmMain::buildSideButtons()
{
    for (int i = 0; i < int(fraMenu.size()); ++i) {
        fraMenu[i] = makeIndexed<QGroupBox>(this, "fraMenu", i);
        geometry_.place(fraMenu[i], 0, 120, 9000, 8000);
    }
    for (int i = 0; i < int(cmdInst.size()); ++i) {
        cmdInst[i] = makeIndexed<CommandButton>(this, "cmdInst", i);
        geometry_.place(cmdInst[i], 9500, 180 + i * 1200, 1400, 1080);
    }
}

void frmMain::buildDownloadPage()
{
    QWidget* page = fraMenu[PageDownload];
    for (int i = 0; i < int(fraDown.size()); ++i)
        fraDown[i] = makeIndexed<QGroupBox>(page, "fraDown", i);
    geometry_.place(fraDown[0], 120, 240, 5400, 660);
    geometry_.place(fraDown[1], 5640, 240, 3000, 1500);
    geometry_.place(fraDown[2], 5640, 1740, 3000, 5000);
    geometry_.place(fraDown[3], 120, 5000, 5400, 2400);

    for (int i = 0; i < int(shpStatus.size()); ++i) {
        shpStatus[i] = makeIndexed<LampShape>(fraDown[0], "shpStatus", i);
        geometry_.place(shpStatus[i], 120 + i * 1350, 240, LampSide, LampSide);
    }
    const int lampLabels[] = {0, 1, 8, 9};
    for (int k = 0; k < 4; ++k) {
        const int i = lampLabels[k];
        lblStatus[i] = makeIndexed<QLabel>(fraDown[0], "lblStatus", i);
        geometry_.place(lblStatus[i], 435 + k * 1350, 240, 1200, LineHeight);
    }
    // Cal.Unit and Cal.Gas keep the captions they were made with.
    lblStatus[8]->setText(QStringLiteral("Cal.Unit"));
    lblStatus[9]->setText(QStringLiteral("Cal.Gas"));

    lblTitle[0] = makeIndexed<QLabel>(page, "lblTitle", 0);
    geometry_.place(lblTitle[0], 120, 960, 3000, LineHeight);
    rtbLog = make<LogBox>(page, "rtbLog");
    geometry_.place(rtbLog, 120, 1380, 5400, 3500);

    // The connected instrument: captions on the left, value boxes beside.
    fraDown3Ceneter = makeBorderless(fraDown[3], "fraDown3Ceneter");
    geometry_.place(fraDown3Ceneter, 0, 0, 5280, 1260);
    for (int k = 0; k < 3; ++k) {
        lblStatus[2 + k] = makeIndexed<QLabel>(fraDown3Ceneter, "lblStatus", 2 + k);
        geometry_.place(lblStatus[2 + k], 0, k * 480, 2640, LineHeight);
        lblStatus[5 + k] = makeValueBox(fraDown3Ceneter, "lblStatus", 5 + k);
        geometry_.place(lblStatus[5 + k], 2700, k * 480, 2580, LineHeight);
    }
    picOptionToVelmar = makeBorderless(fraDown[3], "picOptionToVelmar");
    geometry_.place(picOptionToVelmar, 0, 1300, 5280, 420);
    lblStatus[11] = makeIndexed<QLabel>(picOptionToVelmar, "lblStatus", 11);
    geometry_.place(lblStatus[11], 0, 60, 2640, LineHeight);
    txtSuffix = make<QLineEdit>(picOptionToVelmar, "txtSuffix");
    geometry_.place(txtSuffix, 2700, 30, 2580, 360);

    for (int i = 0; i < int(chkAutoLoad.size()); ++i) {
        chkAutoLoad[i] = makeIndexed<QCheckBox>(fraDown[1], "chkAutoLoad", i);
        geometry_.place(chkAutoLoad[i], 120, 240 + i * 360, 2760, LineHeight);
    }
    for (int i = 0; i < int(cmdDown.size()); ++i) {
        cmdDown[i] = makeIndexed<CommandButton>(fraDown[2], "cmdDown", i);
        // Off until an instrument connects: "Clear Logger Data" in
        // particular must never run before its logs were downloaded.
        cmdDown[i]->setEnabled(false);
        geometry_.place(cmdDown[i], 120, 240 + i * 495, 2760, ButtonHeight);
    }
    cmdInportDat = make<CommandButton>(fraDown[2], "cmdInportDat");
    cmdInportDat->setText(QStringLiteral("LOCAL BIN.DAT IMPORT"));
    geometry_.place(cmdInportDat, 120, 240 + 7 * 495, 2760, ButtonHeight);
}

void frmMain::buildInstrumentPage()
{
    QWidget* page = fraMenu[PageInstrument];
    fraInst = make<QGroupBox>(page, "fraInst");
    geometry_.place(fraInst, 120, 240, 2400, 3600);
    fraInstCeneter = makeBorderless(fraInst, "fraInstCeneter");
    // Captions and value boxes one under the other: 0, 3, 1, 4, 2, 5, 6, 7, 8, 9.
    const int order[] = {0, 3, 1, 4, 2, 5, 6, 7, 8, 9};
    const double rowPitch = 330;
    for (int k = 0; k < 10; ++k) {
        const int i = order[k];
        const bool valueBox = i == 3 || i == 4 || i == 5 || i == 7 || i == 9;
        lblInst[i] =
            valueBox ? makeValueBox(fraInstCeneter, "lblInst", i) : makeIndexed<QLabel>(fraInstCeneter, "lblInst", i);
        geometry_.place(lblInst[i], 0, k * rowPitch, 2400, LineHeight);
    }
    geometry_.place(fraInstCeneter, 0, 0, 2400, 10 * rowPitch);
    // ROM number and SUM show only in factory mode.
    for (int i = 6; i <= 9; ++i)
        lblInst[i]->setVisible(false);

    vfgInst = make<FlexGrid>(page, "vfgInst");
    vfgBump = make<FlexGrid>(page, "vfgBump");
    vfgInstSensor = make<FlexGrid>(page, "vfgInstSensor");
    // Beside the identity frame the calibration and bump test grids are
    // narrower than their headings and dates at the larger fonts: those
    // break onto a second line rather than push the due column out of view.
    vfgInst->setWrapWhenNarrow(true);
    vfgBump->setWrapWhenNarrow(true);
    geometry_.place(vfgInst, 2640, 360, 6000, 1600);
    geometry_.place(vfgBump, 2640, 2080, 6000, 1600);
    geometry_.place(vfgInstSensor, 120, 3960, 8400, 3000);
    vfgInst->setCols(5);
    vfgBump->setCols(4);
    vfgInstSensor->setCols(6);
    for (FlexGrid* grid : {vfgInst, vfgBump, vfgInstSensor})
        grid->setRows(2);
}

void frmMain::buildDataPage()
{
    QWidget* page = fraMenu[PageData];
    tvwLog = make<KeyedTreeWidget>(page, "tvwLog");
    tvwLog->setHeaderHidden(true);
    geometry_.place(tvwLog, 120, 240, 3000, 5600);
    fraLog = make<QGroupBox>(page, "fraLog");
    geometry_.place(fraLog, 120, 5840, 3000, 1400);
    fraLogCenter = makeBorderless(fraLog, "fraLogCenter");
    geometry_.place(fraLogCenter, 0, 0, 2700, 3 * 330);
    for (int i = 0; i < int(chkLog.size()); ++i) {
        chkLog[i] = makeIndexed<QCheckBox>(fraLogCenter, "chkLog", i);
        geometry_.place(chkLog[i], 0, i * 330, 2700, LineHeight);
    }
    lvwLog = make<KeyedTreeWidget>(page, "lvwLog");
    lvwLog->setRootIsDecorated(false);
    // The data page gives the list its columns.
    lvwLog->setHeaderLabels({QString()});
    geometry_.place(lvwLog, 3240, 240, 5400, 3000);
    vfgLog = make<FlexGrid>(page, "vfgLog");
    vfgLog->setCols(2);
    vfgLog->setRows(1);
    geometry_.place(vfgLog, 3240, 3360, 5400, 3000);
    cmdDetail = make<CommandButton>(page, "cmdDetail");
    cmdDetail->setEnabled(false);
    geometry_.place(cmdDetail, 4500, 6600, 2600, ButtonHeight);
    cmdLogInst = make<CommandButton>(page, "cmdLogInst");
    cmdLogInst->setVisible(false);
    geometry_.place(cmdLogInst, 3240, 6600, 1200, ButtonHeight);
    chkRawData = make<QCheckBox>(page, "chkRawData");
    chkRawData->setText(QStringLiteral("Export Raw Data"));
    geometry_.place(chkRawData, 7200, 6600, 1800, LineHeight);

    mnuDeletes = new QMenu(this);
    mnuDeletes->setObjectName(QStringLiteral("mnuDeletes"));
    mnuDelete = mnuDeletes->addAction(QString());
    mnuDelete->setObjectName(QStringLiteral("mnuDelete"));
}

void frmMain::buildBrowsePage()
{
    QWidget* page = fraMenu[PageBrowse];
    for (int i = 0; i < int(optBrowse.size()); ++i) {
        optBrowse[i] = makeIndexed<QRadioButton>(page, "optBrowse", i);
        geometry_.place(optBrowse[i], 120 + i * 1320, 240, 1200, LineHeight);
    }
    optBrowse[0]->setChecked(true);
    chkEvent = make<QCheckBox>(page, "chkEvent");
    geometry_.place(chkEvent, 2760, 240, 1500, LineHeight);
    chkOutline = make<QCheckBox>(page, "chkOutline");
    geometry_.place(chkOutline, 4380, 240, 1500, LineHeight);
    vfgSummary = make<FlexGrid>(page, "vfgSummary");
    vfgSummary->setCols(2);
    vfgSummary->setRows(1);
    geometry_.place(vfgSummary, 120, 660, 8400, 2000);
    vfgBrowse = make<FlexGrid>(page, "vfgBrowse");
    vfgBrowse->setCols(2);
    vfgBrowse->setRows(1);
    geometry_.place(vfgBrowse, 120, 2780, 8400, 4000);
    zetGraph = make<uclZetGraph>(page, "zetGraph");
    geometry_.place(zetGraph, 120, 2780, 8400, 3200);
    for (int i = 0; i < int(chkBrowse.size()); ++i) {
        chkBrowse[i] = makeIndexed<QCheckBox>(page, "chkBrowse", i);
        geometry_.place(chkBrowse[i], 120 + (i % 4) * 2100, 6100 + (i / 4) * 360, 2000, LineHeight);
    }
    // Only the first gas trace box is ever offered.
    for (int i = 1; i <= 4; ++i)
        chkBrowse[i]->setVisible(false);
    lblTitle[1] = makeIndexed<QLabel>(page, "lblTitle", 1);
    geometry_.place(lblTitle[1], 120, 6460, 800, LineHeight);
    cmbBrowse = make<QComboBox>(page, "cmbBrowse");
    geometry_.place(cmbBrowse, 1160, 6460, 1500, LineHeight);
    for (int i = 0; i < int(cmdBrowse.size()); ++i) {
        cmdBrowse[i] = makeIndexed<CommandButton>(page, "cmdBrowse", i);
        geometry_.place(cmdBrowse[i], 3000 + i * 1100, 240, 1000, LineHeight);
    }
    // The copy command is not offered on the page.
    cmdBrowse[1]->setVisible(false);
    vfgSummary->setVisible(false);
}

void frmMain::buildHistoryPage()
{
    QWidget* page = fraMenu[PageHistory];
    fraMenu41 = make<QGroupBox>(page, "fraMenu41");
    fraMenu42 = make<QGroupBox>(page, "fraMenu42");
    geometry_.place(fraMenu41, 0, 120, 9000, 3900);
    geometry_.place(fraMenu42, 0, 4020, 9000, 3900);
    struct Frame {
        QGroupBox* frame;
        std::array<QRadioButton*, 3>* options;
        const char* optionName;
        FlexGrid** grid;
        const char* gridName;
        QPushButton** print;
        const char* printName;
    };
    const Frame frames[] = {
        {fraMenu41, &optHistory, "optHistory", &vfgHistory, "vfgHistory", &cmdLastCal, "cmdLastCal"},
        {fraMenu42, &optBumpHistory, "optBumpHistory", &vfgBumpHistory, "vfgBumpHistory", &cmdLastBump, "cmdLastBump"},
    };
    for (const Frame& f : frames) {
        for (int i = 0; i < 3; ++i) {
            (*f.options)[i] = makeIndexed<QRadioButton>(f.frame, f.optionName, i);
            geometry_.place((*f.options)[i], 60 + i * 2400, 240, 2250, LineHeight);
        }
        *f.grid = make<FlexGrid>(f.frame, f.gridName);
        (*f.grid)->setRows(1);
        (*f.grid)->setCols(4);
        geometry_.place(*f.grid, 60, 600, 8880, 3000);
        *f.print = make<CommandButton>(f.frame, f.printName);
        geometry_.place(*f.print, 7600, 240, 1280, LineHeight);
    }
    mnuHistDels = new QMenu(this);
    mnuHistDels->setObjectName(QStringLiteral("mnuHistDels"));
    mnuHistDel = mnuHistDels->addAction(QString());
    mnuHistDel->setObjectName(QStringLiteral("mnuHistDel"));
}

void frmMain::buildOptionPage()
{
    QWidget* page = fraMenu[PageOption];
    for (int i = 0; i < int(fraOption.size()); ++i)
        fraOption[i] = makeIndexed<QGroupBox>(page, "fraOption", i);
    geometry_.place(fraOption[0], 120, 240, 2700, 5600);
    geometry_.place(fraOption[1], 2940, 240, 5700, 5100);
    geometry_.place(fraOption[2], 2940, 240, 5700, 5600);
    fraOption[2]->setVisible(false);

    // Font button, graph colour buttons (only the first is offered), detail
    // settings and the memory dump of the factory functions.
    fraOptionCenter0 = makeBorderless(fraOption[0], "fraOptionCenter0");
    // The Font button's note takes three lines under it; the other buttons
    // follow below that room.
    constexpr double NoteTop = ButtonHeight + 60;
    constexpr double NoteHeight = 3 * 240;
    constexpr double Below = NoteTop + NoteHeight + 60 - 495;
    const double discTops[] = {0, 495 + Below, 990 + Below, 1485 + Below, 1980 + Below, 990 + Below, 1485 + Below};
    for (int i = 0; i < int(cmdOptionDisp.size()); ++i) {
        cmdOptionDisp[i] = makeIndexed<CommandButton>(fraOptionCenter0, "cmdOptionDisp", i);
        geometry_.place(cmdOptionDisp[i], 0, discTops[i], 2400, ButtonHeight);
    }
    for (int i : {2, 3, 4, 6})
        cmdOptionDisp[i]->setVisible(false);
    cmdOptionDisp[6]->setText(QStringLiteral("FRAM DUMP"));
    lblFontNote = make<QLabel>(fraOptionCenter0, "lblFontNote");
    lblFontNote->setWordWrap(true);
    lblFontNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblFontNote->setVisible(false);
    geometry_.place(lblFontNote, 0, NoteTop, 2400, NoteHeight);
    geometry_.place(fraOptionCenter0, 0, 0, 2400, 1485 + Below + ButtonHeight);

    // Identity, interval and clocks: captions on the left, fields beside.
    fraOptionCenter1 = makeBorderless(fraOption[1], "fraOptionCenter1");
    const double pitch = 420;
    const double fieldLeft = 2760;
    // Wide enough for an ID of 16 wide letters beside the station list's
    // drop-down button (2640 cut it).
    const double fieldWidth = 3000;
    struct Row {
        int label;
        double top;
    };
    const Row rows[] = {{0, 0},         {1, pitch},     {2, 2 * pitch}, {7, 3 * pitch},
                        {8, 4 * pitch}, {3, 5 * pitch}, {4, 6 * pitch}};
    for (const Row& r : rows) {
        lblOption[r.label] = makeIndexed<QLabel>(fraOptionCenter1, "lblOption", r.label);
        geometry_.place(lblOption[r.label], 0, r.top + 30, fieldLeft - 120, LineHeight);
    }
    for (int i = 0; i < int(txtOption.size()); ++i) {
        txtOption[i] = makeIndexed<QLineEdit>(fraOptionCenter1, "txtOption", i);
        geometry_.place(txtOption[i], fieldLeft, i * pitch, fieldWidth, 360);
    }
    txtOption[0]->setMaxLength(20);
    txtOption[1]->setMaxLength(16);
    txtOption[2]->setMaxLength(16);
    // The station list stands in front of the Station ID box; the box under
    // it is hidden so that it takes neither the focus nor keys.
    cmbStation = make<QComboBox>(fraOptionCenter1, "cmbStation");
    geometry_.place(cmbStation, fieldLeft, pitch, fieldWidth, 360);
    cmbStation->raise();
    txtOption[1]->setVisible(false);
    QWidget::setTabOrder(txtOption[0], cmbStation);
    QWidget::setTabOrder(cmbStation, txtOption[2]);
    cmbUser = make<QComboBox>(fraOptionCenter1, "cmbUser");
    geometry_.place(cmbUser, fieldLeft, 2 * pitch, fieldWidth, 360);
    cmbUser->setVisible(false);
    cmbInterval = make<QComboBox>(fraOptionCenter1, "cmbInterval");
    cmbInterval->addItems({"10", "20", "30", "60", "180", "300", "600"});
    geometry_.place(cmbInterval, fieldLeft, 3 * pitch, 1200, 360);
    cmbIntermittence = make<QComboBox>(fraOptionCenter1, "cmbIntermittence");
    cmbIntermittence->addItems({"30", "60", "120", "180", "240", "300"});
    geometry_.place(cmbIntermittence, fieldLeft, 4 * pitch, 1200, 360);
    cmbIntermittence->setVisible(false);
    lblOption[8]->setVisible(false);
    for (int i : {5, 6}) {
        lblOption[i] = makeValueBox(fraOptionCenter1, "lblOption", i);
        geometry_.place(lblOption[i], fieldLeft, (i == 5 ? 5 : 6) * pitch + 30, fieldWidth, LineHeight);
    }
    geometry_.place(fraOptionCenter1, 0, 0, fieldLeft + fieldWidth, 7 * pitch);

    for (int i = 0; i < int(cmdOption.size()); ++i) {
        cmdOption[i] = makeIndexed<CommandButton>(page, "cmdOption", i);
        geometry_.place(cmdOption[i], 2940 + i * 1400, 5460, 1300, ButtonHeight);
    }
    // Calibration is a factory function; default set is never offered.
    cmdOption[2]->setVisible(false);
    cmdOption[3]->setVisible(false);

    vfgCal = make<FlexGrid>(fraOption[2], "vfgCal");
    vfgCal->setRows(2);
    geometry_.place(vfgCal, 120, 240, 5400, 3800);
    for (int i = 0; i < int(cmdCal.size()); ++i) {
        cmdCal[i] = makeIndexed<CommandButton>(fraOption[2], "cmdCal", i);
        geometry_.place(cmdCal[i], 120 + i * 1800, 4200, 1650, ButtonHeight);
    }
    vfgOption = make<FlexGrid>(page, "vfgOption");
    vfgOption->setRows(3);
    vfgOption->setCols(6);
    vfgOption->model().setFixedRows(2);
    geometry_.place(vfgOption, 120, 5960, 8400, 1800);
}

// The download page drives the real link through the sequences' interface;
// the link's events reach the page's handlers the same way.
void frmMain::attachDownload()
{
    auto* operations = new HlifLinkOperations(*link_, this);
    DownloadBinding* binding = DownloadBinding::attach(*this, *operations, link_.get());
    operations->setListener(&binding->Events());
    // A binding attached later (tests) replaces this one; its events then
    // go nowhere rather than to a deleted handler.
    connect(binding, &QObject::destroyed, operations, [operations] { operations->setListener(nullptr); });
}

void frmMain::connectHandlers()
{
    for (int i = 0; i < int(cmdInst.size()); ++i)
        connect(cmdInst[i], &QPushButton::clicked, this, [this, i] { SwitchPage(i); });
    // A change of value, by the operator or by the program, runs the box's
    // handler, which ignores it while start-up sets the boxes.
    for (int i = 0; i < int(chkAutoLoad.size()); ++i)
        connect(chkAutoLoad[i], &QCheckBox::toggled, this, [this, i] { chkAutoLoad_Click(i); });
    for (int i = 0; i < int(optHistory.size()); ++i) {
        connect(optHistory[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optHistory_Click(i);
        });
        connect(optBumpHistory[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optBumpHistory_Click(i);
        });
    }
    connect(cmdLastCal, &QPushButton::clicked, this, [this] {
        if (vfgHistory->Rows() > 0)
            PrintHistoryList(ReportKind::LastCalibrationList);
    });
    connect(cmdLastBump, &QPushButton::clicked, this, [this] {
        if (vfgBumpHistory->Rows() > 0)
            PrintHistoryList(ReportKind::LastBumpTestList);
    });
    connect(cmdBrowse[4], &QPushButton::clicked, this, [this] { SwitchPage(PageData); });
    AttachBrowsePage();
    // The handlers of the pages' own commands are connected by the parts of
    // the program that own those pages.
    // The instrument pages first: their dialogs hook into their buttons.
    ConnectInstrumentHandlers();
    connectDataPage();
}

// ---- Window events ------------------------------------------------------------

void frmMain::setVisible(bool visible)
{
    // A start-up that ends the program never shows the window.
    if (visible && endRequested_)
        return;
    QWidget::setVisible(visible);
}

void frmMain::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ArrangeControls();
}

void frmMain::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Not every window system activates a new window; the first show leaves
    // the start page in any case.
    const bool first = Starting;
    ShowStartPage();
    if (first) {
        // Looking at a page's layout without an instrument (tools/screenshot.sh).
        const QString asked = qEnvironmentVariable("MV4820_SHOW_PAGE").trimmed();
        bool number = false;
        const int page = asked.left(1).toInt(&number);
        if (number)
            QTimer::singleShot(0, this, [this, page, asked] {
                if (asked == QLatin1String("2d"))
                    ShowDataPageOpened();
                else if (asked == QLatin1String("4d"))
                    SwitchPage(3); // the lists filled, as their button shows them
                else
                    ShowPageAsIs(page, asked.endsWith(QLatin1Char('g')));
            });
        // The trend search window for a stored alarm trend: "<SeqNo>" and any
        // of the letters g (graph view), e (Event), c (Cursor), s (summary).
        const QString trend = qEnvironmentVariable("MV4820_SHOW_TREND").trimmed();
        int digits = 0;
        while (digits < trend.size() && trend[digits].isDigit())
            ++digits;
        if (digits > 0) {
            const qint64 trendSeqNo = trend.left(digits).toLongLong();
            const QString flags = trend.mid(digits);
            QTimer::singleShot(0, this, [this, trendSeqNo, flags] {
                {
                    // Only the trend search window reads the choice here.
                    const QSignalBlocker block(optBrowse[flags.contains(QLatin1Char('g')) ? 1 : 0]);
                    optBrowse[flags.contains(QLatin1Char('g')) ? 1 : 0]->setChecked(true);
                }
                chkBrowse[5]->setChecked(flags.contains(QLatin1Char('e')));
                chkBrowse[6]->setChecked(flags.contains(QLatin1Char('c')));
                vfgSummary->setVisible(flags.contains(QLatin1Char('s')));
                Globals::TrendSearchSeqNo = trendSeqNo;
                Globals::TrendSearchKind = 2;
                OpenTrendSearch();
            });
        }
    }
}

void frmMain::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        ShowStartPage();
    else if (event->type() == QEvent::WindowStateChange && !isMinimized())
        ArrangeControls();
}

void frmMain::closeEvent(QCloseEvent* event)
{
    if (unloaded_) {
        event->accept();
        return;
    }
    if (shutdownPending_) {
        event->ignore(); // already on its way, once the work has unwound
        return;
    }
    if (!Form_QueryUnload()) {
        event->ignore();
        return;
    }
    if (WorkRunning()) {
        // The work runs below this event on the stack: it is cancelled here
        // and the window unloads when it has returned.
        event->ignore();
        ShutDown();
        return;
    }
    event->accept();
    Form_Unload();
}

void frmMain::tick()
{
    if (!databaseSettled_ || endRequested_)
        return;
    UpdateOptionClocks();
    WatchSerialPort();
}

void frmMain::endProgram()
{
    endRequested_ = true;
    QWidget::setVisible(false);
    // The event loop may not run yet (the window is made before it starts);
    // the queued call ends it as soon as it does. It belongs to this window:
    // a window that goes before then takes its end along, and no later loop
    // (a box of whoever made the next window) is ended by it.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(EXIT_FAILURE);
    else
        QTimer::singleShot(0, this, [] { QCoreApplication::exit(EXIT_FAILURE); });
}

void frmMain::setLamp(int index, const LampColor& colour)
{
    if (index < 0 || index >= int(shpStatus.size()))
        return;
    shpStatus[index]->setBackColor(colour.Back);
    shpStatus[index]->setBorderColor(colour.Border);
    DescribeLamp(index);
}

void frmMain::DescribeLamp(int index)
{
    if (index < 0 || index >= int(shpStatus.size()))
        return;
    // The captions beside lamps 0 to 3.
    constexpr int captionOf[] = {0, 1, 8, 9};
    LampShape* lamp = shpStatus[index];
    const QString caption = lblStatus[captionOf[index]] ? lblStatus[captionOf[index]]->text() : QString();
    const std::uint32_t back = lamp->BackColor();
    const QString state = back == LampOk.Back ? modMain::LoadResText(TextLampOn)
        : back == LampError.Back              ? modMain::LoadResText(TextLampError)
        : back == LampBusy.Back               ? modMain::LoadResText(TextLampBusy)
                                              : modMain::LoadResText(TextLampOff);
    lamp->setAccessibleName(caption);
    lamp->setAccessibleDescription(caption + QStringLiteral(": ") + state);
}

void frmMain::AppendLogLine(const QString& text, std::uint32_t colour)
{
    rtbLog->AppendLine(text, colour);
}
