#pragma once
// The trend search window: the alarm trend the instrument recorded around an
// event that the operator clicked on the Log Browse page, in a modal window
// of its own with a summary, a table, a graph, printing and export. It opens
// in the view the Log Browse page showed, loads the trend named by the
// hand-over (its Log_Head SeqNo) and closes by Return or its close box.
//
// Controls keep the names and index arrays the handlers use (optBrowse[0..1],
// chkBrowse[0..6], cmdBrowse[0..4]); every place is computed in twips by
// TrendSearchLayout and applied through twips().
#include "app/PrintRequest.h"
#include "app/TwipGeometry.h"
#include "trendsearch/SaveFileChooser.h"

#include <QDialog>
#include <QString>

#include <array>
#include <functional>
#include <memory>

class FlexGrid;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class clsAlarm;
class uclZetGraph;

// What the window copies from the Log Browse page when it opens.
struct BrowseViewState {
    // optBrowse(0) Table and (1) Graph.
    std::array<bool, 2> Option{true, false};
    // chkBrowse(0..4) gas traces, (5) Event, (6) Cursor.
    std::array<bool, 7> Checks{};
    bool SummaryVisible = false;
};

// Everything the window is opened with.
struct TrendSearchStart {
    // The hand-over: Log_Head SeqNo and browse kind of the trend, and the
    // time of the clicked event (not read by the window).
    qint64 SeqNo = 0;
    int Kind = 2;
    double Date = 0;
    BrowseViewState View;
    // Outer size of the main window in twips; the window takes it as far as
    // its screen's available area allows.
    double Width = 12195;
    double Height = 9765;
    // Starts a print job; nothing is printed without one.
    std::function<void(const PrintRequest&)> Print;
    // The save dialog; the toolkit's own when not given.
    std::shared_ptr<SaveFileChooser> Chooser;
};

class frmIntermittence : public QDialog {
    Q_OBJECT
public:
    explicit frmIntermittence(TrendSearchStart start, QWidget* parent = nullptr);
    ~frmIntermittence() override;

    // ---- Controls --------------------------------------------------------
    QGroupBox* fraMenu = nullptr;
    std::array<QRadioButton*, 2> optBrowse{};
    FlexGrid* vfgSummary = nullptr;
    FlexGrid* vfgBrowse = nullptr;
    uclZetGraph* zetGraph = nullptr;
    std::array<QCheckBox*, 7> chkBrowse{};
    std::array<QLabel*, 2> lblTitle{}; // only 1 ("Zoom") exists
    QComboBox* cmbBrowse = nullptr;
    std::array<QPushButton*, 5> cmdBrowse{};
    QCheckBox* chkEvent = nullptr;

    // ---- Window variables ------------------------------------------------
    clsAlarm& AlarmRec() { return *alarmRec_; }
    const clsAlarm& AlarmRec() const { return *alarmRec_; }
    int CurrentKind() const { return currentKind_; }
    // The file the last export wrote; kept for the whole run, so the next
    // opening proposes it again.
    static QString ExportPath();
    static void setExportPath(const QString& path);
    // "IntervalG", "AlarmG" (table view) or "Interval0", "Alarm0" (graph view).
    QString IconName() const { return iconName_; }

    // "MV-4820  - Data Logger Management Program [P.No.31743]".
    static QString WindowCaption();

    // ---- Loading and filling ---------------------------------------------
    void LoadTrend();
    void FillBrowseTable();
    void FillBrowseGraph();
    // Puts the alarm moment in the middle of the table, or once the table is
    // in view when it is hidden.
    void CentreMomentRow();

    // ---- Handlers ----------------------------------------------------------
    void optBrowse_Click();
    void chkBrowse_Click(int index);
    void cmbBrowse_Click();
    void cmdBrowse_Click(int index);

    // ---- Layout ------------------------------------------------------------
    void ArrangeControls();
    TwipGeometry& twips() { return geometry_; }
    const TwipGeometry& twips() const { return geometry_; }
    double Width() const;
    double Height() const;
    double ScaleWidth() const;
    double ScaleHeight() const;
    void setOuterSize(double widthTwips, double heightTwips);
    void placeOnScreen();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildControls();
    void setCaptions();
    void copyBrowseView();
    bool graphShown() const;
    void refreshGraph();
    void describeGraph();
    bool print();
    bool exportFile(bool bitmap);
    bool intervalSampling() const;
    void setViewIcon(bool graphView);

    TrendSearchStart start_;
    std::unique_ptr<clsAlarm> alarmRec_;
    int currentKind_ = 0;
    QString iconName_;
    TwipGeometry geometry_;
    bool arranging_ = false;
    bool shownOnce_ = false;
    bool emptyNoticePending_ = false;
    // The table was filled while hidden: the alarm moment is centred when it
    // is first shown.
    bool centringPending_ = false;
};
