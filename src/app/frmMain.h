#pragma once
// The main window: a column of six side buttons and six pages (download,
// instruments, data, Log Browse, calibration history, options) in one
// window. Creating it runs its start-up (defaults, settings, database and
// its lock, fonts and captions, the link and its port, size and place,
// serial logs); showing it leaves the download page; closing it asks "End ?"
// and then writes the settings and releases the database lock.
//
// Controls keep the names and index arrays the pages' handlers use
// (cmdInst[0..5], fraMenu[0..5], ...). Every control is placed in twips
// through twips(), so the layout rules read exactly as computed.
// Each page folder defines the members marked as page work.
#include "app/PrintRequest.h"
#include "app/TwipGeometry.h"
#include "common/AppSettings.h"
#include "common/SettingsFile.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class FlexGrid;
class FlexGridModel;
class KeyedTreeWidget;
class LampShape;
class LogBox;
class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QMoveEvent;
class QScreen;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QPoint;
class QTimer;
class clsAlarm;
class clsAlarmEvent;
class clsHistory;
class clsInstrument;
class clsInterval;
class clsPowerEvent;
class clsTroubleEvent;
class uclHlif;
class uclZetGraph;
struct NodeClause;
namespace ProgramStart {
struct DataFolderNotices;
}

// Fill and border colour of a status lamp, Long RGB.
struct LampColor {
    std::uint32_t Back = 0;
    std::uint32_t Border = 0;
};

class frmMain : public QWidget {
    Q_OBJECT
public:
    // Page indexes of fraMenu.
    enum Page : int {
        PageDownload = 0,
        PageInstrument = 1,
        PageData = 2,
        PageBrowse = 3,
        PageHistory = 4,
        PageOption = 5
    };
    // Outer size before any rule changes it, and the smallest outer size.
    static constexpr double InitialWidth = 12195;
    static constexpr double InitialHeight = 9765;
    static constexpr double MinimumWidth = 11640;
    static constexpr double MinimumHeight = 8250;

    explicit frmMain(QWidget* parent = nullptr);
    // Hosts the given link (tests, the simulator) instead of one on the
    // machine's ports.
    explicit frmMain(std::unique_ptr<uclHlif> link, QWidget* parent = nullptr);
    ~frmMain() override;

    // ---- Controls --------------------------------------------------------
    std::array<QGroupBox*, 6> fraMenu{};
    std::array<QPushButton*, 6> cmdInst{};
    QTimer* tmrInter = nullptr;

    // Download page.
    std::array<QGroupBox*, 4> fraDown{};
    std::array<LampShape*, 4> shpStatus{};
    std::array<QLabel*, 12> lblStatus{}; // 0-9 and 11; 10 is not used
    std::array<QLabel*, 2> lblTitle{};
    LogBox* rtbLog = nullptr;
    std::array<QCheckBox*, 2> chkAutoLoad{};
    std::array<QPushButton*, 6> cmdDown{};
    QPushButton* cmdInportDat = nullptr;
    QWidget* fraDown3Ceneter = nullptr;
    QWidget* picOptionToVelmar = nullptr;
    QLineEdit* txtSuffix = nullptr;

    // Instruments page.
    QGroupBox* fraInst = nullptr;
    QWidget* fraInstCeneter = nullptr;
    std::array<QLabel*, 10> lblInst{};
    FlexGrid* vfgInst = nullptr;
    FlexGrid* vfgBump = nullptr;
    FlexGrid* vfgInstSensor = nullptr;

    // Data page.
    KeyedTreeWidget* tvwLog = nullptr;
    QGroupBox* fraLog = nullptr;
    QWidget* fraLogCenter = nullptr;
    std::array<QCheckBox*, 3> chkLog{};
    KeyedTreeWidget* lvwLog = nullptr;
    FlexGrid* vfgLog = nullptr;
    QPushButton* cmdDetail = nullptr;
    QPushButton* cmdLogInst = nullptr;
    QCheckBox* chkRawData = nullptr;
    QMenu* mnuDeletes = nullptr;
    QAction* mnuDelete = nullptr;

    // Log Browse page.
    std::array<QRadioButton*, 2> optBrowse{};
    QCheckBox* chkEvent = nullptr;
    QCheckBox* chkOutline = nullptr;
    FlexGrid* vfgSummary = nullptr;
    FlexGrid* vfgBrowse = nullptr;
    uclZetGraph* zetGraph = nullptr;
    std::array<QCheckBox*, 7> chkBrowse{};
    QComboBox* cmbBrowse = nullptr;
    std::array<QPushButton*, 5> cmdBrowse{};

    // Calibration history page.
    QGroupBox* fraMenu41 = nullptr;
    QGroupBox* fraMenu42 = nullptr;
    std::array<QRadioButton*, 3> optHistory{};
    std::array<QRadioButton*, 3> optBumpHistory{};
    FlexGrid* vfgHistory = nullptr;
    FlexGrid* vfgBumpHistory = nullptr;
    QPushButton* cmdLastCal = nullptr;
    QPushButton* cmdLastBump = nullptr;
    QMenu* mnuHistDels = nullptr;
    QAction* mnuHistDel = nullptr;

    // Option page.
    std::array<QGroupBox*, 3> fraOption{};
    QWidget* fraOptionCenter0 = nullptr;
    QWidget* fraOptionCenter1 = nullptr;
    std::array<QPushButton*, 7> cmdOptionDisp{};
    // Under the Font button: a font chosen since the main window was laid
    // out shows in it only from the next start.
    QLabel* lblFontNote = nullptr;
    std::array<QLabel*, 9> lblOption{};
    std::array<QLineEdit*, 3> txtOption{};
    QComboBox* cmbStation = nullptr;
    QComboBox* cmbUser = nullptr;
    QComboBox* cmbInterval = nullptr;
    QComboBox* cmbIntermittence = nullptr;
    std::array<QPushButton*, 4> cmdOption{};
    FlexGrid* vfgOption = nullptr;
    FlexGrid* vfgCal = nullptr;
    std::array<QPushButton*, 3> cmdCal{};

    // The link control and the models.
    uclHlif& uclHL6130() { return *link_; }
    // Created on first use.
    clsInstrument& Instrument();
    clsInstrument& LogInstrument();
    clsInstrument& StoredInstrument() { return LogInstrument(); }
    clsInterval& IntervalRec();
    clsAlarm& AlarmRec();
    clsHistory& HistoryRec();
    clsAlarmEvent& AlarmEventRec();
    clsTroubleEvent& TroubleEventRec();
    clsPowerEvent& PowerEventRec();

    // ---- Form variables --------------------------------------------------
    bool Starting = false;
    bool SampleLoaded = false;
    bool AutoLoadArmed = false;
    bool TreeDirty = false;
    bool OptionGridBusy = false;
    bool HistoryGridBusy = false;
    bool HistoryRowBusy = false;
    bool CalibrationOpen = false;
    // The history page shows the calibration frame alone while this is set.
    bool BumpHistoryEmpty = false;
    QString ExportPath;
    ReportKind CurrentKind;
    qint64 CurrentSeqNo = 0;
    std::array<bool, 2> SpanSelected{};
    std::array<float, 4> CurrentReadings{-101, -101, -101, -101};
    LampColor LampOk;
    LampColor LampOff;
    LampColor LampBusy;
    LampColor LampError;

    // ---- Start-up, defaults, captions ------------------------------------
    void Form_Initialize();
    void Form_Load();
    void ResetToDefaults();
    void ApplyCaptions();
    // A control (a widget or a menu entry) whose caption is one text of the
    // string table as it stands, and the text's number.
    struct CaptionRow {
        QObject* control;
        int id;
    };
    std::vector<CaptionRow> CaptionRows() const;
    // True when exactly one converter was found and the link uses its port.
    bool OpenUsbSerialPort();
    // Shows the port's real state: lamp 0 green only while the port is open;
    // a port that would not open gets one line in the log box and the serial
    // log saying which device and why, a missing converter one line per run.
    void ReportSerialPort();
    // On the window's tick: a serial port that closed under the program (the
    // converter pulled out) is told once, and the converter is looked for by
    // its USB identity every two seconds and opened again where it is now.
    void WatchSerialPort();
    // Steps shared by start-up and the end of a power-off: the Font button's
    // caption, the graph colour button, the settings font on every control
    // and bold page frames.
    void ApplyDisplaySettings();
    // Shows the note under the Font button while the settings' font is not
    // the one the main window was laid out with.
    void ShowFontNote();
    // The size the controls take for the operator's font on this window's
    // screen: the setting's, or less where the screen has no room for it.
    double layoutPointSize(const FontSetting& setting) const;
    // The window's Activate handler.
    void ShowStartPage();
    void RotateSerialLogs();

    // What start-up did, one entry per step: "<step>" or "<step>: failed".
    const QStringList& StartupTrace() const { return startupTrace_; }
    // Start-up found the database held by another copy and ends the
    // program; the window is then never shown.
    bool EndRequested() const { return endRequested_; }

    // ---- Layout and pages ------------------------------------------------
    void ArrangeControls();
    void SwitchPage(int index);
    // The first visible page in index order, or -1.
    int VisiblePage() const;
    // Shows one page frame as it is, without filling it (the Log Browse page
    // in its graph view when asked): for looking at the layout. The program
    // does this once at its first show when MV4820_SHOW_PAGE names a page
    // ("0" to "5", "3g" for the graph view; "2d" fills the data page).
    void ShowPageAsIs(int page, bool graphView = false);
    // Writes the values into one row from the start column, dropping those
    // past the last column; with pad set, the last value written fills the
    // rest of the row. A null value stops the row there and answers false.
    static bool SetGridRow(FlexGridModel& grid, qint32 row, int startColumn, bool pad, const QVariantList& values);
    static bool SetGridRow(FlexGrid& grid, qint32 row, int startColumn, bool pad, const QVariantList& values);
    // Bump-test rows now stored: the history page shows its second frame
    // exactly when there are any.
    void NoteBumpHistoryRows(qint64 rowCount);

    // Place of a control in twips.
    TwipGeometry& twips() { return geometry_; }
    const TwipGeometry& twips() const { return geometry_; }
    // Outer size and client size of the window in twips.
    double Width() const;
    double Height() const;
    double ScaleWidth() const;
    double ScaleHeight() const;
    void setOuterSize(double widthTwips, double heightTwips);

    // Gives status lamp `index` its caption as accessible name and its state
    // ("Serial Port: on") as description, read off its colour.
    void DescribeLamp(int index);

    // ---- Log box ---------------------------------------------------------
    void AppendLogLine(const QString& text, std::uint32_t colour);

    // ---- Shutdown and power-off ------------------------------------------
    // The close question; true when the window may close.
    bool Form_QueryUnload();
    void Form_Unload();
    SettingsWriteResult SaveDisplaySettings();
    void FinishPowerOff();
    bool Unloaded() const { return unloaded_; }
    // Ends the program without asking (the close question answered Yes, or
    // the system asked the program to end): running work is cancelled and
    // the window unloads once it has unwound, or after a bounded wait.
    void ShutDown();
    // The window's commands run between these two; a shutdown waits for them.
    void BeginWork() { ++workDepth_; }
    void EndWork();
    bool WorkRunning() const { return workDepth_ > 0; }
    // How long a shutdown waits for running work (milliseconds).
    static constexpr int ShutdownWaitMs = 60000;

    // ---- Page work, defined in the folders of the pages ------------------------
    void ShowConnectedIdentity();
    void ShowInstrumentInfo(clsInstrument& model);
    void BuildLogTree();
    void RefreshLogPage();
    void ShowCalHistory();
    void ShowBumpHistory();
    void ShowOptionPage();
    void PrintHistoryList(ReportKind list);
    void UpdateOptionClocks();
    void chkAutoLoad_Click(int index);
    void optHistory_Click(int index);
    void optBumpHistory_Click(int index);

    // ---- Data page (src/datatree) ----------------------------------------------
    // Key of the tree node or list row under the last press that was not a
    // right click; the list's double click acts on it.
    QString ClickedKey;
    // Key of the tree node whose contents the list shows.
    QString ListedKey;
    // Gas 1 at the alarm moment of the alarm trend shown last (-101: none).
    float AlarmMomentValue = -101.0f;
    // The condition (with values to bind) on Log_Head below a tree node.
    NodeClause MakeNodeWhere(const QString& key) const;
    void ShowNodeList(const QString& key);
    // False where a listed row's log could not be shown (gone, or the
    // database unopened): nothing of it is current.
    bool ShowItemDetail(const QString& key);
    void ReadAlarmMomentValue(qint64 seqNo);
    void chkLog_Click(int index);
    void tvwLog_NodeClick(const QString& key);
    void tvwLog_MouseDown(Qt::MouseButton button, const QPoint& position);
    void lvwLog_ColumnClick(int column);
    void lvwLog_ItemClick(const QString& key);
    void lvwLog_MouseDown(Qt::MouseButton button, const QPoint& position);
    void lvwLog_DblClick();
    void cmdDetail_Click();
    void cmdLogInst_Click();
    void mnuDelete_Click();
    // The data page as an operator finds it after a few clicks: the tree
    // built and expanded, the first stored log selected and its detail
    // shown (MV4820_SHOW_PAGE=2d, for looking at it).
    void ShowDataPageOpened();

    // ---- Seams between pages: each page's folder defines its member -------
    // Log Browse: reloads the record of CurrentKind/CurrentSeqNo and fills the page.
    void LoadBrowseData();
    // Trend search window: shown modally for Globals::TrendSearchSeqNo/Kind/Date.
    void OpenTrendSearch();
    // Report form: prints one report after the printer choice.
    void PrintJob(const PrintRequest& request);
    // Option page: whether an auto-calibration value suits gas slot `gas` of
    // the live model (its warning point, or the gas's default limit).
    bool CheckAutoCalRange(int gas, float value);
    // Log Browse: connects the page's handlers (its state lives in the page
    // object this makes); called once while the window is built.
    void AttachBrowsePage();
    // Instrument pages: after an instrument download, the identity, the
    // Instruments page and the option page from the live model.
    void RefreshInstrumentViews();
    // Instrument pages: the option page's calibration grid and the colours
    // of its set-point grid from the live model.
    void FillCalibrationGrid();
    void ColorOptionGrid();
    // Instrument pages: connects the operator's handlers of the instrument,
    // option and history pages and hooks their dialogs into the buttons; run
    // once while the window is built.
    void ConnectInstrumentHandlers();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

public:
    void setVisible(bool visible) override;

private:
    void construct();
    void buildSideButtons();
    void buildDownloadPage();
    void buildInstrumentPage();
    void buildDataPage();
    void buildBrowsePage();
    void buildHistoryPage();
    void buildOptionPage();
    void connectHandlers();
    void connectDataPage();
    void attachDownload();

    void arrangeDownloadPage(const TwipRect& page);
    double arrangeDownloadIdentity(double designedColumn);
    void arrangeInstrumentPage(const TwipRect& page);
    void arrangeDataPage(const TwipRect& page);
    void arrangeBrowsePage(const TwipRect& page);
    void arrangeHistoryPage(const TwipRect& page);
    void arrangeOptionPage(const TwipRect& page);
    // The set-point grid's columns across its width; its fill starts them over.
    void fitOptionGridColumns();
    void arrangeIdentityFields();
    void arrangeSideButtons(double side);

    void runStep(const QString& name, bool ok);
    // What the start found of the data folder goes to `notices`.
    bool openDatabase(ProgramStart::DataFolderNotices& notices);
    // The main timer and the link's timer, held back until the database and
    // its lock are settled.
    void startTimers();
    // Tells the operator, with the place, when the start or data folder
    // cannot be written.
    void warnUnwritableFolders();
    void applyCheckBoxesFromSettings();
    void applyWindowFromSettings();
    void sizeAndPlaceWindow();
    // Sizes the window within the available area of its screen (never below
    // its smallest) and centres its frame there.
    void placeOnScreen();
    QScreen* startScreen() const;
    // The frame of the window at its smallest, with the font scale given.
    QSize smallestFrameAt(double scale) const;
    void copyWindowValuesToSettings();
    void tick();
    void endProgram();
    void setLamp(int index, const LampColor& colour);

    TwipGeometry geometry_;
    // The font the controls were given at the start (or the end of a
    // power-off): the Font button's note tells a setting other than this.
    FontSetting laidOutFont_;
    std::unique_ptr<uclHlif> link_;
    std::unique_ptr<clsInstrument> instrument_;
    std::unique_ptr<clsInstrument> logInstrument_;
    std::unique_ptr<clsInterval> intervalRec_;
    std::unique_ptr<clsAlarm> alarmRec_;
    std::unique_ptr<clsHistory> historyRec_;
    std::unique_ptr<clsAlarmEvent> alarmEventRec_;
    std::unique_ptr<clsTroubleEvent> troubleEventRec_;
    std::unique_ptr<clsPowerEvent> powerEventRec_;
    QStringList startupTrace_;
    bool endRequested_ = false;
    // This copy holds the database's lock (or runs where nothing can be
    // written): until then no timer, port, probe or automatic run may start.
    bool databaseSettled_ = false;
    bool converterFound_ = false;
    bool converterMissingSaid_ = false;
    // A settings file that could not be written is told once, not at every
    // power off of an automatic run; a good write arms it again.
    bool settingsWriteFailTold_ = false;
    void tellSettingsWrite(const SettingsWriteResult& written);
    // A settings file of which no line could be read, and where it is kept.
    void tellSettingsUnread(const SettingsReadResult& read);
    // A link at the settings file's name (where it led; empty: none), told
    // once a run: at the start that read through it, or at the write that
    // replaced one put there later.
    void tellSettingsLink(const QString& linkedTo);
    bool settingsLinkTold_ = false;
    void tellSerialLogFailure(const QString& path, const FileFailure& why);
    // The log line for a port that closed under the program, naming the
    // device of the channel in use.
    QString lostPortLine() const;
    // Why a close cannot be done now, where the operator looks.
    void tellCloseMustWait();
    bool portWasOpen_ = false;
    int reopenTicks_ = 0;
    bool closeApproved_ = false;
    bool unloaded_ = false;
    bool arranging_ = false;
    // Placed before the frame was known: placed again once it is.
    bool placeWhenFrameKnown_ = false;
    // The frame size, in pixels, the window opens with: the first start's
    // or the one saved at the last exit. Before the frame is known the
    // window's own size can only guess at it; once the frame is known the
    // window takes this size, so a window not resized reopens as it was.
    QSize openingFrame_;
    int workDepth_ = 0;
    bool shutdownPending_ = false;
    void cancelRunningWork();
    void finishShutdown();
};
