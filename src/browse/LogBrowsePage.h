#pragma once
// The Log Browse page of the main window: loads the stored log the data page
// chose (frmMain::CurrentKind / CurrentSeqNo) into the window's record of
// its kind, fills the summary, table and graph, switches between the Table
// and Graph views, runs the page's commands (print, export, summary) and
// searches the alarm trend of a clicked event.
//
// The page keeps its state here, as a child object of the window; the
// window's controls and record objects stay the window's. Fills go into the
// grids' models and the graph control, so tests read them without a screen.
#include "browse/BrowseGraph.h"
#include "browse/BrowseTables.h"

#include <QObject>
#include <QPixmap>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class LogRecord;
class clsInterval;
class clsSnapShot;
class frmMain;

class LogBrowsePage : public QObject {
    Q_OBJECT
public:
    // The page of the window, made (and its handlers connected) on first use.
    static LogBrowsePage& of(frmMain& window);
    ~LogBrowsePage() override;

    // ---- loading and views --------------------------------------------------
    void LoadBrowseData();
    void FillBrowseTable();
    void FillBrowseGraph();
    // True once a view option was clicked after the last load: later clicks
    // only switch views.
    bool BrowseViewFilled() const { return viewFilled_; }
    // Usable samples of channel 0 (at least 0, or over range); 0 when the
    // channel is disabled. A graph needs 5.
    static qint64 CountValidSamples(const clsInterval& record);

    // ---- handlers (the controls' signals call them; tests may too) ---------
    void optBrowse_Click();
    void chkEvent_Click();
    void chkOutline_Click();
    void chkRawData_Click();
    void chkBrowse_Click(int index);
    void cmbBrowse_Click(int entry);
    void cmdBrowse_Click(int index);
    // Button 1 left, 2 right; x and y in twips on the graph.
    void zetGraph_MouseDown(int button, float x, float y);
    void zetGraph_MouseMove(float x, float y);
    // Row and column under the mouse on the table.
    void vfgBrowse_MouseDown(int button, int row, int col);
    void vfgBrowse_MouseMove(int row, int col);

    // ---- records and results ----------------------------------------------------
    clsSnapShot& SnapShotRec();
    BrowseTables::Records records();
    // The date value of each row of the interval table (0 for the heading).
    const std::vector<double>& rowDates() const { return rowDates_; }
    // The alarm trend chosen for an event of the shown log, or -1.
    qint64 FindAlarmTrendNear(qint64 seqNo, const QString& serialNo, double eventTime);

    // ---- saving ----------------------------------------------------------------
    struct SaveChoice {
        QString fileName;
        int filterIndex = 1; // 1-based entry of the filter list
    };
    // Asks for a file: the proposed name and the filter list as the string
    // table holds it ("description|pattern|..."). nullopt is Cancel.
    using SaveChooser = std::function<std::optional<SaveChoice>(const QString& proposed, const QString& filter)>;
    void setSaveChooser(SaveChooser chooser) { chooser_ = std::move(chooser); }
    // The name the next text or bitmap save proposes.
    QString ProposedName(bool bitmap) const;
    // The filter list the text save offers for the shown log.
    QString TextFilter() const;
    // Writes the shown log as text to the file, replacing it only once the
    // whole text is written; on failure the old file stays, the operator is
    // told, and pointer, progress window and OpState are restored.
    bool WriteTextFile(const QString& fileName, int filterIndex);
    bool WriteBitmapFile(const QString& fileName);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit LogBrowsePage(frmMain& window);
    void connectHandlers();
    void setCaption(int textId);
    void setCommands(bool print, bool summary);
    void setOptionsOff();
    void selectTable();
    void tableOnly();
    void deselectViews();
    void scrollToAlarmRow();
    void applyGraphResult(const BrowseGraph::FillResult& result, int boxes);
    void syncGasBoxes();
    void describeGraph();
    void saveText();
    void saveBitmap();
    void afterCommand();
    void handOver(qint64 seqNo, double eventTime);
    void searchFrom(double eventTime, QWidget* pointerOwner);
    void reportReadFailure(const QString& why);
    // The operator's text of a failed load: which trend file could not be
    // read and why, when that was the failure, else the general one.
    QString readFailureText() const;
    void noteUnreadTrendFile(const LogRecord& record);

    frmMain& w_;
    std::unique_ptr<clsSnapShot> snapShot_;
    bool viewFilled_ = false;
    bool exporting_ = false;
    bool loading_ = false;
    bool failurePending_ = false;
    QString unreadTrendFileText_;
    std::vector<double> rowDates_;
    SaveChooser chooser_;
    QPixmap alarmIcon_;
};
