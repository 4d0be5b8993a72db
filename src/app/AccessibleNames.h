#pragma once
// Names the main window's controls for screen readers and UI tests: fields
// take the caption of the label beside them (as its buddy), grids, trees and
// the graph are named after what they show, the status lamps after their
// caption with their state as the description. Run after the captions, as
// they change with the language.
class frmMain;

namespace AccessibleNames {

void Apply(frmMain& window);

} // namespace AccessibleNames
