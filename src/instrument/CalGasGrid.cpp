/*
 * Opens a line edit over a cell of the calibration gas grid, checks the typed text and stores it
 * as a factory auto-calibration value. Mouse or key reaches StartEdit; Enter or loss of focus then
 * reaches CommitEdit, which calls the member ValidateEdit and through it the pure function of that
 * name. The pure one only decides; the member writes settings and grid from its EditOutcome. A
 * null editor_ means no edit is open.
 */
#include "instrument/CalGasGrid.h"

#include "app/FlexGrid.h"
#include "app/frmMain.h"
#include "common/AppSettings.h"
#include "common/GasCommon.h"
#include "common/Globals.h"
#include "common/Rounding.h"
#include "model/clsInstrument.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QTimer>

#include <cmath>

namespace {

constexpr float NoData = -101.0f;
// The instrument counts a value in resolution steps in a signed 16-bit word.
constexpr double MaxSteps = 32767.0;

// Clears the window's busy flag however the edit ends.
class BusyScope {
public:
    // Scopes on one flag must not nest: the destructor writes false, not the value found here.
    explicit BusyScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~BusyScope() { flag_ = false; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool& flag_;
};

} // namespace

namespace CalGasGrid {

bool BeforeEdit(int row, int col, bool fixedBackColour)
{
    if (col == ReadingColumn)
        return false;
    return row > 0 && !fixedBackColour;
}

std::optional<float> ParseNumber(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    // The user's locale goes first, so "1,5" reads as 1.5 where the comma is the decimal sign; the
    // C locale then tries what the first refused.
    double v = QLocale().toDouble(t, &ok);
    if (!ok)
        v = QLocale::c().toDouble(t, &ok);
    // The bound lies just under the largest float, so the narrowing below can't overflow to
    // infinity.
    if (!ok || !std::isfinite(v) || std::fabs(v) > 3.4e38)
        return std::nullopt;
    return float(v);
}

EditOutcome ValidateEdit(int row, int col, const QString& text, const GasContext& gas)
{
    EditOutcome out;
    if (col != AutoCalColumn) {
        out.accept = true;
        out.text = text;
        return out;
    }
    if (row < 1) {
        out.text = text;
        return out;
    }
    // Has to come before the number test, which answers nothing for blank text too and would end
    // in a refusal. out.text stays empty, which clears the cell.
    if (text.trimmed().isEmpty()) {
        out.accept = true;
        out.stored = NoData;
        out.uncheckUse = true;
        return out;
    }
    // Unless a branch below replaces it, the stored value is what the text shows again.
    float now = gas.stored;
    if (const auto v = ParseNumber(text)) {
        const bool inScale = *v >= 0.0f && *v <= gas.fullScale;
        // With a step of 0.001, 40 needs 40000 steps and is refused, while 32 needs 32000 and
        // passes this test. A step of 0 or less skips the division and sets no limit.
        const bool countable = gas.step <= 0.0f || roundHalfEven(double(*v) / double(gas.step)) <= MaxSteps;
        const bool inRange = gas.autoCalInRange ? gas.autoCalInRange(*v) : true;
        if (inScale && countable && inRange) {
            // The three tests above see the number as typed; only the value to store is rounded.
            now = modGasCommon::RoundToStep(*v, gas.step);
            out.accept = true;
            out.stored = now;
        }
    } else if (text.contains(QLatin1String("--"))) {
        // Reached only when the text is not a number. Dashes store a real 0, unlike a blank entry,
        // which stores "no data".
        now = 0.0f;
        out.accept = true;
        out.stored = now;
    }
    out.text = modGasCommon::ValueText(now, gas.decimals);
    return out;
}

} // namespace CalGasGrid

// ---- The editor in the window ------------------------------------------------------

CalGasGridEditor::CalGasGridEditor(frmMain& window) : QObject(&window), window_(window)
{
    setObjectName(QStringLiteral("CalGasGridEditor"));
}

CalGasGridEditor* CalGasGridEditor::attach(frmMain& window)
{
    auto* editor = new CalGasGridEditor(window);
    FlexGrid* grid = window.vfgCal;
    connect(grid, &QAbstractItemView::doubleClicked, editor,
            [editor](const QModelIndex& index) { editor->StartEdit(index.row(), index.column()); });
    grid->installEventFilter(editor);
    return editor;
}

// gas indexes the factory values directly, so it must lie within them. The range check captures
// this object, so the context must not outlive it.
CalGasGrid::GasContext CalGasGridEditor::contextFor(int gas) const
{
    clsInstrument& model = window_.Instrument();
    CalGasGrid::GasContext context;
    context.fullScale = model.GasFullScale(gas);
    context.step = model.GasDesit(gas);
    context.decimals = model.GasPoint(gas);
    context.stored = AppSettings().FactAutoCal[size_t(gas)];
    context.autoCalInRange = [this, gas](float v) { return window_.CheckAutoCalRange(gas, v); };
    return context;
}

bool CalGasGridEditor::BeforeEdit(int row, int col) const
{
    const FlexGridModel& grid = window_.vfgCal->model();
    if (row < 0 || row >= grid.Rows() || col < 0 || col >= grid.Cols())
        return false;
    const auto back = grid.CellBackColorAt(row, col);
    return CalGasGrid::BeforeEdit(row, col, back && *back == FlexGridModel::FixedBackColor);
}

CalGasGrid::EditOutcome CalGasGridEditor::ValidateEdit(int row, int col, const QString& text)
{
    BusyScope busy(window_.OptionGridBusy);
    const int gas = row - 1;
    // Only gases that have a factory value can be edited.
    if (col == CalGasGrid::AutoCalColumn && (gas < 0 || gas >= int(AppSettings().FactAutoCal.size()))) {
        CalGasGrid::EditOutcome refused;
        refused.text = text;
        return refused;
    }
    // The header row gives gas -1, which the test above lets through for other columns; 0 keeps
    // the lookup in contextFor valid. Those columns never use the context.
    const CalGasGrid::EditOutcome out = CalGasGrid::ValidateEdit(row, col, text, contextFor(std::max(gas, 0)));
    if (out.stored)
        AppSettings().FactAutoCal[size_t(gas)] = *out.stored;
    if (out.uncheckUse) {
        FlexGridModel& cells = window_.vfgCal->model();
        if (cells.CellCheckedAt(row, CalGasGrid::UseColumn) != FlexGridModel::NoCheckBox)
            cells.setCellCheckedAt(row, CalGasGrid::UseColumn, FlexGridModel::Unchecked);
    }
    if (out.accept)
        window_.vfgCal->model().setTextMatrix(row, col, out.text);
    return out;
}

bool CalGasGridEditor::StartEdit(int row, int col)
{
    // The frame is a factory function; its values are edited only then. The
    // "Use" box edits itself and the caption never.
    if (!Globals::FactoryMode || col != CalGasGrid::AutoCalColumn || !BeforeEdit(row, col))
        return false;
    CancelEdit();
    FlexGrid* grid = window_.vfgCal;
    const QModelIndex index = grid->model().index(row, col);
    grid->model().setRow(row);
    grid->model().setCol(col);
    grid->setCurrentIndex(index);
    // Kept because the commit comes later, when the grid's current cell may be another one.
    row_ = row;
    col_ = col;
    editor_ = new QLineEdit(grid->viewport());
    editor_->setObjectName(QStringLiteral("vfgCalEditor"));
    editor_->setAccessibleName(grid->model().TextMatrix(0, col));
    editor_->setText(grid->model().TextMatrix(row, col));
    editor_->setGeometry(grid->visualRect(index));
    editor_->selectAll();
    editor_->installEventFilter(this);
    connect(editor_, &QLineEdit::returnPressed, this, &CalGasGridEditor::CommitEdit);
    editor_->show();
    editor_->setFocus();
    return true;
}

bool CalGasGridEditor::CommitEdit()
{
    // A commit queued by a focus loss may arrive after Enter or Escape has closed the editor and
    // ends here. The flag stops a second commit started from within the check.
    if (!editor_ || committing_)
        return false;
    committing_ = true;
    const CalGasGrid::EditOutcome out = ValidateEdit(row_, col_, editor_->text());
    committing_ = false;
    if (!out.accept) {
        // Refused silently: the editor stays on the cell with the stored
        // value in it.
        editor_->setText(out.text);
        editor_->selectAll();
        return false;
    }
    CancelEdit();
    return true;
}

void CalGasGridEditor::CancelEdit()
{
    if (!editor_)
        return;
    // The pointer is cleared and the filter removed before hiding, since hiding a focused box
    // sends a focus-out that would queue another commit. Deletion waits for the event loop because
    // this can run inside the box's own key handling.
    QLineEdit* box = editor_;
    editor_ = nullptr;
    box->removeEventFilter(this);
    box->hide();
    box->deleteLater();
    window_.vfgCal->setFocus();
}

bool CalGasGridEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == editor_ && key->key() == Qt::Key_Escape) {
            CancelEdit();
            return true;
        }
        // The key is swallowed only when an editor opens; otherwise the grid gets it.
        if (watched == window_.vfgCal && (key->key() == Qt::Key_F2 || key->key() == Qt::Key_Return)) {
            const QModelIndex current = window_.vfgCal->currentIndex();
            if (current.isValid() && StartEdit(current.row(), current.column()))
                return true;
        }
    }
    if (event->type() == QEvent::FocusOut && watched == editor_) {
        // Leaving the cell ends the edit like Enter; a refused entry keeps
        // the editor on the cell.
        QTimer::singleShot(0, this, [this] { CommitEdit(); });
    }
    return QObject::eventFilter(watched, event);
}
