#pragma once
// The operator's edits of the option grid: which cells open an editor, and
// how a typed text is checked, rounded to the gas's resolution and stored
// into the live model through its setters (which flag it for the next
// Update). Nothing here talks to the instrument.
#include <QString>

class FlexGridModel;
class clsInstrument;

namespace OptionGridEdit {

// Header rows, the gas caption column and read-only (fixed-colour) cells
// never open an editor.
bool MayEdit(const FlexGridModel& grid, int row, int col);

struct Outcome {
    bool accepted = false;
    // What the cell shows afterwards (the editor's text).
    QString text;
    // For a refused entry: what the cell takes, to tell the operator.
    QString accepts;
};

// Checks and stores the text typed into (row, col). `factory`: the layout
// with the Enable column. A refused entry changes nothing in the model.
Outcome validateEdit(clsInstrument& model, int row, int col, const QString& text, bool factory);

} // namespace OptionGridEdit
