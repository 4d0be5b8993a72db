#pragma once
// The windows' twips were measured for a 9-point face. A larger face takes
// more room for the same text, so a window that shows one lays its twips out
// larger by the ratio of the face's line height to the same face's at 9
// points, and its smallest size grows with it; a smaller face keeps the
// 9-point geometry (scale 1). The graph and the printed pages keep twips of
// their own: paper is not scaled by the screen's font.
class QFont;
class QWidget;

namespace FontScale {

double of(const QFont& font);
// The scale of the font the widget's window was given; 1 until one was given.
double ofWindow(const QWidget* widget);
// Gives the window the scale of the font its controls now show. Its twip
// places must be applied again for the new scale to show.
void setForWindow(QWidget* window, const QFont& font);

} // namespace FontScale
