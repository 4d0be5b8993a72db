#pragma once
// The detail-settings dialog: the operator edits a working copy of the
// instrument model (23 detail settings, the station and user ID lists); OK
// copies back into the shared model only what was changed, each member with
// its change flag so the next upload sends exactly that; Cancel drops the
// copy and leaves the shared model and its flags as they were.
//
// The settings grid is filled and read back by pure functions over a
// FlexGridModel (DetailSettings), so the read-back rules are tested without
// a window. A row is read back only when its text differs from the text it
// was filled with: an unedited row, also one whose code lies outside its
// list (and so shows an empty cell), passes through unchanged and unflagged.
#include "instrument/IdListModel.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class FlexGrid;
class FlexGridModel;
class QIODevice;
class QLabel;
class QPushButton;
class QTableView;
class TwipGeometry;
class clsInstrument;
struct FileFailure;
class frmMain;

namespace DetailSettings {

// Rows 1 to 23 of the settings grid; row 0 is an empty header row.
constexpr int GridRows = 24;
constexpr int CaptionColumn = 0;
constexpr int ValueColumn = 1;
constexpr int ListColumn = 2;
enum RowKind : int { TextRow = 0, ListRow = 2 };
// Rows by what they hold.
enum Row : int {
    RowDummySerial = 1,
    RowAlarmMode = 2,
    RowLogOverWrite = 3,
    RowCalLimit = 4,
    RowDispCalLimit = 5,
    RowCalCheck = 6,
    RowSpecType = 7,
    RowHcMode = 8,
    RowAlarmO2 = 9,
    RowAutoBackLight = 10,
    RowLcdBackLight = 11,
    RowAlarmOnOff = 12,
    RowStelTwaOnOff = 13,
    RowBumpTime = 14,
    RowBumpThreshold = 15,
    RowBumpFailCalTime = 16,
    RowBumpFailAfter = 17,
    RowLcBhMode = 18,
    RowBhTime = 19,
    RowLcBuzzer = 20,
    RowAutoZero = 21,
    RowDemandZero = 22,
    RowFlowLevel = 23,
};

// Member by member through the model's setters (so the target's flags are
// set). The whole copy takes every member the dialog knows, gas slot 0 only;
// the only-changed copy takes a member only when the source's flag is set,
// and never the ROM number, the clocks or the gas name, step, unit, full
// scale and auto-calibration value.
void CopyInstrument(clsInstrument& target, const clsInstrument& source, bool onlyChanged);

// Writes one row: caption in column 0; a text row gets the value as text; a
// list row gets its choices in column 2 and in column 1 the choice at the
// value's position, or "" when the value lies outside the list. Rows outside
// 1 to the last row are ignored.
void SetSettingsRow(FlexGridModel& grid, int row, const QString& caption, const QVariant& value, RowKind kind,
                    const QString& list);
// The whole grid from the model, in the user's language; row 23's value
// cell carries the fixed-cell colour (read-only).
void FillSettingsGrid(FlexGridModel& grid, const clsInstrument& model);
// The code that a list row's current text stands for; 0 for a number the
// row's rule does not name; -1 for a text row.
int SettingCode(const FlexGridModel& grid, int row);
// Key filter of the editor: rows 4 and 11 take digits only.
bool CheckSettingText(int row, const QString& text);
// Whether a cell may open an editor: not rows 0 and 1, not a cell painted
// in the fixed-cell colour.
bool SettingEditable(const FlexGridModel& grid, int row, int col);
// The value check when an edit of column 1 ends: not empty; row 4 a whole
// number 1 to 365, row 11 0 to 60.
bool SettingValueAccepted(int row, const QString& text);
// Assigns into the model, flagged, every row whose text differs from the
// text it was filled with (filledTexts[row]) and whose value differs from
// the model's.
void ReadSettingsGrid(const FlexGridModel& grid, const QStringList& filledTexts, clsInstrument& model);
// The texts of column 1, by row, as they stand now.
QStringList ValueTexts(const FlexGridModel& grid);
// Assigns, flagged, each list entry that differs from the model's.
void ReadIdList(const QStringList& ids, clsInstrument& model, bool stationList);

} // namespace DetailSettings

class frmFsDialog : public QDialog {
    Q_OBJECT
public:
    // Design client size in twips.
    static constexpr double DesignWidth = 6015;
    static constexpr double DesignHeight = 7110;

    explicit frmFsDialog(QWidget* parent = nullptr);
    ~frmFsDialog() override;

    // Shows the dialog modally over the shared model; true after OK.
    static bool EditInstrument(clsInstrument& shared, QWidget* parent = nullptr);
    // The Option page's "Factory Setting" button opens the dialog for the
    // live model and shows the page again afterwards.
    static void attach(frmMain& window);

    void setInstrument(clsInstrument* shared) { instrument_ = shared; }
    clsInstrument* Instrument() const { return instrument_; }
    // The working copy; exists from the first activation on.
    clsInstrument* WorkInstrument() const { return work_.get(); }

    // The first activation fills the working copy and the grids; any later
    // one does nothing.
    void Activate();
    bool Opened() const { return opened_; }

    void FillSettingsGrid();
    void FillStationGrid();
    void FillUserGrid();
    bool StationGridValid() const;
    bool UserGridValid() const;
    // An edit of the settings grid's value cell, as the grid's editor ends
    // it: refused (false, nothing stored) by the value check; row 4 also
    // flags CalLimit in the working copy.
    bool EditSetting(int row, const QString& text);

    // Export and import after the file choice; the buttons ask for the file
    // through ChooseFile.
    bool ExportList(bool stationList, const QString& path, FileFailure* failure = nullptr);
    bool ImportList(bool stationList, const QString& path);
    // The import from a file already open for reading, `path` naming it in
    // what is told (tests give a device whose read fails).
    bool ImportList(bool stationList, QIODevice& file, const QString& path);
    // Save (true) or open dialog; returns "" on Cancel. Tests replace it.
    std::function<QString(bool save, const QString& suggestedName)> ChooseFile;
    // A line for the communication log box (the main window's, when it
    // opened the dialog).
    std::function<void(const QString& text, std::uint32_t colour)> AppendLogLine;

    void cmdOK_Click();
    void cmdCancel_Click();
    void ExportClicked(bool stationList);
    void ImportClicked(bool stationList);
    // Imports a station list file and points at its first red cell, or
    // presses OK after it: for looking at the answers (tools/screenshot.sh).
    void importForLooking(const QString& path, bool pressOk);

    IdListModel& StationModel() { return *stationModel_; }
    IdListModel& UserModel() { return *userModel_; }
    FlexGridModel& SettingsModel();

    // Controls.
    FlexGrid* vfgDatas = nullptr;
    std::array<QLabel*, 2> Label3{};
    QTableView* vfgStation = nullptr;
    QTableView* vfgUser = nullptr;
    QPushButton* cmdStationExport = nullptr;
    QPushButton* cmdStationImport = nullptr;
    QPushButton* cmdUserExport = nullptr;
    QPushButton* cmdUserImport = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QLabel* lblSpaceCount = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTableView* makeListGrid(IdListModel* model, const char* name, int captionId);
    void fitListGrid(QTableView* grid);
    void fitListRows(QTableView* grid);
    double widenListsForWholeIds(TwipGeometry& geometry);
    // The list's width for an ID of the widest letters in `font`, at a window
    // scale of `twipsPerPixel`.
    int listPixelsForWholeIds(const QTableView* grid, const QFont& font, double twipsPerPixel) const;
    void showSpaceCount(QTableView* grid);
    // "Improper data found" for a list with a red cell, each with why.
    void tellImproperList(bool stationList);
    // "The file cannot be read." with the file and the system's reason.
    void tellUnread(const FileFailure& failure);
    QString defaultChooseFile(bool save, const QString& suggestedName);

    clsInstrument* instrument_ = nullptr;
    std::unique_ptr<clsInstrument> work_;
    IdListModel* stationModel_ = nullptr;
    IdListModel* userModel_ = nullptr;
    QStringList filledTexts_;
    QString lastFile_;
    bool opened_ = false;
};
