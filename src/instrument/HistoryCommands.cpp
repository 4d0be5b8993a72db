/*
 * Runs the history page: the option handlers redraw a list, and a right-click menu deletes the
 * latest-calibration rows of one instrument. attach must run once the grid and its model exist, as
 * it ties their signals to a new HistoryCommands object. A change of current cell is copied into
 * the grid's model, and the delete later takes its row from there. That delete passes the
 * password, then a question, then the database, and redraws the list only on success.
 */
#include "instrument/HistoryCommands.h"

#include "app/FlexGrid.h"
#include "app/UiTexts.h"
#include "app/frmMain.h"
#include "app/frmPassword.h"
#include "common/DatabaseFile.h"
#include "common/MessageCatalog.h"
#include "common/Notifier.h"
#include "common/SharedFunctions.h"
#include "logbook/LogQueries.h"

#include <QAction>
#include <QDebug>
#include <QItemSelectionModel>
#include <QLoggingCategory>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

using namespace UiTexts;

namespace {

Q_LOGGING_CATEGORY(lcHistoryCommands, "mv4820.history")

constexpr int SerialColumn = 1;
constexpr int UserColumn = 2;
constexpr int RightButton = 2;

} // namespace

// ---- View options (the page's own handlers) ---------------------------------------

void frmMain::optHistory_Click(int index)
{
    // While Starting is set no list is drawn, but the button below still follows the option.
    if (!Starting)
        ShowCalHistory();
    cmdLastCal->setEnabled(index == 0 || index == 1);
}

void frmMain::optBumpHistory_Click(int index)
{
    if (!Starting)
        ShowBumpHistory();
    cmdLastBump->setEnabled(index == 0 || index == 1);
}

// ---- HistoryCommands ------------------------------------------------------------------

HistoryCommands::DeleteResult HistoryCommands::DeleteLatestCalibration(const QString& databasePath,
                                                                       const QString& serialNo, const QString& userId)
{
    DeleteResult result;
    // The reason for a failure is written straight into result.error, so both early returns hand
    // it back with ok still false.
    auto database = LogQueries::Open(databasePath, &result.error);
    if (!database)
        return result;
    const std::optional<qint64> removed =
        LogQueries::DeleteLatestCalibration(*database, serialNo, userId, &result.error);
    if (!removed)
        return result;
    // The count plays no part in ok: a statement that ran and removed 0 rows is a success too.
    result.ok = true;
    result.removed = *removed;
    return result;
}

HistoryCommands::HistoryCommands(frmMain& window) : QObject(&window), window_(window)
{
    setObjectName(QStringLiteral("HistoryCommands"));
    // A default that a caller may replace after attach. Left empty, it refuses every delete.
    AskPassword = [this] { return frmPassword::AskPassword(&window_); };
}

HistoryCommands* HistoryCommands::attach(frmMain& window)
{
    auto* commands = new HistoryCommands(window);
    FlexGrid* grid = window.vfgHistory;
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, commands, [commands, grid](const QPoint& pos) {
        // The signal carries no button, so the right one is passed in; what decides here is the
        // chosen view.
        if (!commands->vfgHistory_MouseDown(RightButton))
            return;
        // The menu acts on the row it was opened over, so that row becomes
        // the current one first.
        const QModelIndex under = grid->indexAt(pos);
        // Over a header row or empty space the current row stays as it was.
        if (under.isValid() && under.row() >= grid->model().FixedRows())
            grid->setCurrentIndex(under);
        commands->window_.mnuHistDels->popup(grid->viewport()->mapToGlobal(pos));
    });
    // Bound to the selection model the grid has at this moment; a grid given another model later
    // would need this connection made again.
    connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, commands,
            [commands](const QModelIndex& current) {
                if (current.isValid())
                    commands->vfgHistory_RowColChange(current.row(), current.column());
            });
    connect(window.mnuHistDel, &QAction::triggered, commands, &HistoryCommands::mnuHistDel_Click);
    return commands;
}

bool HistoryCommands::vfgHistory_MouseDown(int button) const
{
    return button == RightButton && (window_.optHistory[0]->isChecked() || window_.optHistory[1]->isChecked());
}

void HistoryCommands::vfgHistory_RowColChange(int row, int col)
{
    // Moving the row and the selection below can lead back here, and the flag ends such a nested
    // call. Any new return between setting and clearing it would stop all later row changes.
    if (window_.HistoryRowBusy)
        return;
    window_.HistoryRowBusy = true;
    FlexGrid* grid = window_.vfgHistory;
    grid->model().setRow(row);
    grid->model().setCol(col);
    // The selection never reaches past the current row.
    grid->selectionModel()->select(grid->model().index(row, col), QItemSelectionModel::ClearAndSelect);
    window_.HistoryRowBusy = false;
}

void HistoryCommands::mnuHistDel_Click()
{
    const FlexGridModel& grid = window_.vfgHistory->model();
    const int row = grid.Row();
    // Row 0 is the header: with Rows() at 3, only rows 1 and 2 can be deleted.
    if (row <= 0 || row >= grid.Rows())
        return;
    if (!AskPassword || !AskPassword())
        return;
    const QString shownSerial = grid.TextMatrix(row, SerialColumn);
    if (!Notifier::current().askYesNoDefaultNoWithIcon(modMain::LoadResText(MsgDeleteHistory, {shownSerial}),
                                                       modMain::LoadResText(TitleDeleteHistory),
                                                       NoticeIcon::Information))
        return;
    // The same conversion the list uses when it writes these cells, so a blank cell gives the key
    // in its dashed form.
    const QString serialNo = modMain::BlankToDashes(grid.TextMatrix(row, SerialColumn), modMain::SerialNoKind);
    const QString userId = modMain::BlankToDashes(grid.TextMatrix(row, UserColumn), modMain::UserIdKind);
    const DeleteResult result = DeleteLatestCalibration(modMain::DatabasePath(), serialNo, userId);
    if (!result.ok) {
        // The engine's reason is for the log; the operator reads the table's text.
        qCWarning(lcHistoryCommands).noquote() << "Latest calibration of" << serialNo << "not deleted:" << result.error;
        Notifier::current().inform(modMain::LoadResText(MsgDeleteFailed), modMain::LoadResText(TitleDeleteHistory),
                                   NoticeIcon::Error);
        return;
    }
    window_.ShowCalHistory();
}
