#pragma once
// The drawing steps of one paint of the trend graph, on any twip surface:
// the layout with the automatic Y scales, the frame with its titles, scales
// and grid, the series lines, the event markers and the cursor placement.
#include "graph/EventLabelPlaces.h"
#include "graph/ReadoutPlace.h"
#include "graph/ZetGraphModel.h"

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

class TwipSurface;

namespace ZetGraph {

// Twips per pixel of the screen; several fixed offsets are screen pixels
// even when the graph is drawn on a printer.
struct ScreenMetrics {
    double twipsPerPixelX = 15.0;
    double twipsPerPixelY = 15.0;
};

constexpr double MarkerSize = 50.0;
// The designed width of a Y label column; a label wider than it widens its own.
constexpr double LabelColumnWidth = 530.0;
// Least room between the left label columns and the plot: what the margins
// leave with the face they were measured with.
constexpr double LabelGap = 100.0;
constexpr std::uint32_t CommonMarkerColour = 1; // practically black

// onCanvas: the surface is the control's own picture, whose whole area is
// the drawing area; otherwise the model's draw rectangle is used.
void layoutPlot(ZetGraphModel& model, TwipSurface& surface, bool onCanvas);
void autoScaleY(ZetGraphModel& model);
// The border, titles, scales and grid, with the Y labels and columns the
// layout measured: drawn after layoutPlot on the same surface and face.
void drawFrame(const ZetGraphModel& model, TwipSurface& surface, const ScreenMetrics& screen);
void drawDataLines(const ZetGraphModel& model, TwipSurface& surface);
// Labels with no room are counted ("+3") at their markers. The boxes drawn
// and the events hidden stay in the model for the readout. With kept, the
// label places of the last paint are used again where nothing they follow
// has changed.
void drawEvents(ZetGraphModel& model, TwipSurface& surface, EventLabelPlaces* kept = nullptr);
void drawEventMarker(TwipSurface& surface, double x, double y, bool up, double size, std::uint32_t colour,
                     double penWidth);
std::uint32_t mixColor(std::uint32_t back, std::uint32_t fore, double f);

// Where the cursor line and its readout go, in twips on the control's picture.
struct CursorPlacement {
    float lineX = 0.0f;
    float lineTop = 0.0f;
    float lineBottom = 0.0f;
    QString readout; // every line ended by CR LF
    float labelLeft = 0.0f;
    float labelTop = 0.0f;
    QSizeF labelSize;
};

// How much of the back colour the readout's box lays over the plot: enough
// that the lines and event labels under it no longer compete with its text,
// little enough that they still show, so that it hides neither the trace
// nor a label.
constexpr double ReadoutOpacity = 0.6;

// Draws the cursor's readout in its box (twips): the box filled with the
// back colour at ReadoutOpacity first, then its lines one lineStep apart
// from the top.
void drawReadout(TwipSurface& surface, const QRectF& box, const QStringList& lines, double lineStep,
                 std::uint32_t backColour, std::uint32_t textColour);

// Pulls the cursor into the shown range, builds the readout (filling empty
// series formats with the default, and listing the events of the cursor's
// step whose labels the last paint hid or that stand at an end of the
// samples' span) and places line and label. The label shows its time and
// values whole inside the plot, above the step's lowest point or below it,
// with as many of its events as the plot holds; it covers none of the
// event labels and counts drawn where a place clear of them exists, with
// fewer events where only that finds one.
CursorPlacement placeCursor(ZetGraphModel& model, const ScreenMetrics& screen, const ReadoutStyle& style);

// The last sample whose seconds are at or before x (0 when none is).
int lastSampleAtOrBefore(const ZetGraphModel& model, double x);

} // namespace ZetGraph
