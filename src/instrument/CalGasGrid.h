#pragma once
// Editing of the calibration gas grid (the Calibration frame of the Option
// page, a factory function): the "Use" boxes pick the gases of the span
// calibration, column 2 holds each gas's factory auto-calibration value.
//
// The value check is a pure function of the typed text and the gas, tested
// as a table; the window part only opens an editor over the cell, runs the
// check when the edit ends and writes what it decided.
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

#include <QLineEdit>
class frmMain;

namespace CalGasGrid {

enum Column : int { GasColumn = 0, UseColumn = 1, AutoCalColumn = 2, ReadingColumn = 3 };

// What the check needs of gas g = row - 1.
struct GasContext {
    float fullScale = 0;
    float step = 0; // resolution step
    int decimals = 0;
    float stored = -101; // the factory auto-calibration value now
    // The option grid's auto-calibration range check for this gas.
    std::function<bool(float)> autoCalInRange;
};

// Decision on an ended edit.
struct EditOutcome {
    bool accept = false;
    // What the cell (or, refused, the still open editor) shows.
    QString text;
    // The new factory auto-calibration value, when it changes.
    std::optional<float> stored;
    // The gas leaves the calibration.
    bool uncheckUse = false;
};

// Whether an editor may open: never in the reading column, the header row
// or a cell painted in the fixed-cell colour.
bool BeforeEdit(int row, int col, bool fixedBackColour);
// The check of column 2 (other columns pass as edited):
// - empty: "no data" (-101), the gas's "Use" box unticked, the cell empty;
// - a number from 0 to the full scale that the range check takes, rounded
//   to the gas's step (a half to the even step); a number whose steps do
//   not fit the instrument's 16-bit count is refused like any out-of-range
//   value;
// - any text with "--": 0;
// - anything else refused.
// Except after an empty entry the text becomes the stored value formatted
// with the gas's decimals, so a refused entry shows the previous value.
EditOutcome ValidateEdit(int row, int col, const QString& text, const GasContext& gas);
// The platform's number test: the user's locale, then the C locale; only
// finite numbers.
std::optional<float> ParseNumber(const QString& text);

} // namespace CalGasGrid

// The grid's editing in the window: an editor over column 2 of a gas row,
// opened by a double click, F2 or Enter, while the factory functions are on.
class CalGasGridEditor : public QObject {
    Q_OBJECT
public:
    static CalGasGridEditor* attach(frmMain& window);

    // The grid's before-edit and validate-edit for the live model and the
    // settings; validate-edit writes the decision and answers it.
    bool BeforeEdit(int row, int col) const;
    CalGasGrid::EditOutcome ValidateEdit(int row, int col, const QString& text);
    // Opens the editor on the cell when BeforeEdit allows it.
    bool StartEdit(int row, int col);
    QLineEdit* Editor() const { return editor_; }
    // Ends the open edit as Enter does; false while the editor stays open.
    bool CommitEdit();
    void CancelEdit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit CalGasGridEditor(frmMain& window);
    CalGasGrid::GasContext contextFor(int gas) const;

    frmMain& window_;
    QPointer<QLineEdit> editor_;
    int row_ = -1;
    int col_ = -1;
    bool committing_ = false;
};
