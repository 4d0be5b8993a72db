/*
 * Runs the trend graph control: a model holds the series, events, ranges and look, a canvas child
 * shows the picture, and a horizontal bar scrolls a zoomed window. Most setters only store into
 * the model, and paintGraph later turns it into a picture through the layout, frame, lines, events
 * and cursor steps, on the canvas image or on a surface given by the host. The cursor line and
 * readout are an overlay over the image, so moving them needs no new paint. The canvas passes its
 * mouse and key events here, where they become signals and cursor moves. Positions exchanged with
 * the host are twips, while the widgets work in pixels.
 */
#include "graph/uclZetGraph.h"

#include "common/MessageCatalog.h"
#include "graph/GraphTexts.h"
#include "graph/LongRgb.h"
#include "graph/PainterTwipSurface.h"
#include "graph/TextMeasure.h"
#include "graph/ZetGraphCanvas.h"
#include "graph/ZetGraphNavigation.h"

#include <QCursor>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>

namespace {

Q_LOGGING_CATEGORY(lcGraph, "mv4820.graph")

constexpr double TwipsPerInch = 1440.0;
// Initial size of the control. At 96 dpi a pixel is 15 twips, so 3840 by 1875 twips become 256 by
// 125 pixels.
constexpr double DesignWidthTwips = 3840.0;
constexpr double DesignHeightTwips = 1875.0;
// Strip left free beneath the scroll bar: 4 pixels at 96 dpi.
constexpr double ScrollBarGapTwips = 60.0;

// Translates a Qt key into the number sent with KeyDown and KeyUp and tested by applyCursorKey. A
// key without an entry gives 0, and the signals are still emitted with it.
int hostKeyCode(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
        return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Alt:
        return 18;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return ZetGraph::KeyLeft;
    case Qt::Key_Up:
        return ZetGraph::KeyUp;
    case Qt::Key_Right:
        return ZetGraph::KeyRight;
    case Qt::Key_Down:
        return ZetGraph::KeyDown;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return 46;
    default:
        break;
    }
    // Qt numbers these keys by the ASCII code of the digit or capital letter, so they pass
    // unchanged: the A key is 65 with or without Shift.
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return qtKey;
    // The function keys are consecutive in both numberings: F1 gives 112, F5 gives 116 and F12
    // gives 123.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return 112 + (qtKey - Qt::Key_F1);
    return 0;
}

// Packs the modifiers into a bit mask, so that combinations stay distinct: Shift with Alt is 1 + 4
// = 5.
int hostShift(Qt::KeyboardModifiers modifiers)
{
    return (modifiers.testFlag(Qt::ShiftModifier) ? 1 : 0) | (modifiers.testFlag(Qt::ControlModifier) ? 2 : 0)
        | (modifiers.testFlag(Qt::AltModifier) ? 4 : 0);
}

// Packs the buttons into a bit mask in the order left, right, middle: left and middle held
// together give 1 + 4 = 5.
int hostButtons(Qt::MouseButtons buttons)
{
    return (buttons.testFlag(Qt::LeftButton) ? 1 : 0) | (buttons.testFlag(Qt::RightButton) ? 2 : 0)
        | (buttons.testFlag(Qt::MiddleButton) ? 4 : 0);
}

// Picks the cursor for a pointer number. Only 99 uses the icon, and a null icon falls back to the
// arrow, as does a number without a case of its own.
QCursor pointerShape(int pointer, const QPixmap& icon)
{
    switch (pointer) {
    case 2:
        return Qt::CrossCursor;
    case 3:
        return Qt::IBeamCursor;
    case 5:
    case 15:
        return Qt::SizeAllCursor;
    case 6:
        return Qt::SizeBDiagCursor;
    case 7:
        return Qt::SizeVerCursor;
    case 8:
        return Qt::SizeFDiagCursor;
    case 9:
        return Qt::SizeHorCursor;
    case 10:
        return Qt::UpArrowCursor;
    case 11:
        return Qt::WaitCursor;
    case 12:
        return Qt::ForbiddenCursor;
    case 13:
        return Qt::BusyCursor;
    case 14:
        return Qt::WhatsThisCursor;
    case 99:
        return icon.isNull() ? QCursor(Qt::ArrowCursor) : QCursor(icon);
    default:
        return Qt::ArrowCursor;
    }
}

// Splits the readout into its lines. Since every line ends in CR LF, the last pair is cut first,
// or the split would add an empty line at the end: "a CRLF b CRLF" gives two lines, not three. An
// empty readout gives one empty line.
QStringList readoutLines(const QString& readout)
{
    QString text = readout;
    if (text.endsWith(QStringLiteral("\r\n")))
        text.chop(2);
    return text.split(QStringLiteral("\r\n"));
}

} // namespace

// Both children must exist before applyFrameStyle runs, because it calls arrangeChildren, which
// uses the scroll bar without testing it. The bar starts hidden and appears only with a zoom above
// 1. Keyboard focus given to the control goes to the canvas.
uclZetGraph::uclZetGraph(QWidget* parent) : QFrame(parent)
{
    canvas_ = new ZetGraphCanvas(*this, this);
    canvas_->setObjectName(QStringLiteral("picGraph"));
    scroll_ = new QScrollBar(Qt::Horizontal, this);
    scroll_->setObjectName(QStringLiteral("hslWidth"));
    scroll_->hide();
    connect(scroll_, &QScrollBar::valueChanged, this, &uclZetGraph::onScroll);
    setFocusProxy(canvas_);
    followFont();
    applyFrameStyle();
    resize(qRound(DesignWidthTwips / screenTwipsPerPixelX()), qRound(DesignHeightTwips / screenTwipsPerPixelY()));
    // A widget not yet shown gets its resize event only when it is shown, so the children are
    // placed here directly.
    arrangeChildren();
}

uclZetGraph::~uclZetGraph() = default;

// Twips covered by one pixel, from the widget's logical resolution: 1440 / 96 = 15. The lower
// bound of 1 keeps a reported resolution of 0 from dividing by zero.
double uclZetGraph::screenTwipsPerPixelX() const
{
    return TwipsPerInch / std::max(1, logicalDpiX());
}
double uclZetGraph::screenTwipsPerPixelY() const
{
    return TwipsPerInch / std::max(1, logicalDpiY());
}

ZetGraph::ScreenMetrics uclZetGraph::screen() const
{
    return ZetGraph::ScreenMetrics{screenTwipsPerPixelX(), screenTwipsPerPixelY()};
}

QWidget* uclZetGraph::picture() const
{
    return canvas_;
}

// ---- series and samples -------------------------------------------------

int uclZetGraph::AddSample(const QString& name, std::uint32_t colour, const QString& format, float fullScale)
{
    return model_.addSample(name, colour, format, fullScale);
}

void uclZetGraph::Clear()
{
    model_.clear();
}

int uclZetGraph::SampleDataCount() const
{
    return model_.seriesCount();
}
int uclZetGraph::SampleCount() const
{
    return model_.sampleCount;
}
void uclZetGraph::setSampleCount(int count)
{
    model_.setSampleCount(count);
}
double uclZetGraph::valueX(int i) const
{
    return model_.xDate(i);
}
void uclZetGraph::setValueX(int i, double date)
{
    model_.setValueX(i, date);
}
// Reads the same date as valueX. The two pairs differ in their setters, which go through different
// methods of the model.
double uclZetGraph::DataX(int i) const
{
    return model_.xDate(i);
}
void uclZetGraph::setDataX(int i, double date)
{
    model_.setDataX(i, date);
}
float uclZetGraph::valueY(int s, int i) const
{
    return model_.sample(s, i);
}
void uclZetGraph::setValueY(int s, int i, float value)
{
    model_.setValueY(s, i, value);
}

// An index that is no series reads as an empty text, and the setter ignores it. The same pattern
// guards the other properties of a series, so a wrong index never reaches the vector.
QString uclZetGraph::ValueName(int s) const
{
    return model_.isSeries(s) ? model_.series[static_cast<std::size_t>(s)].name : QString();
}

void uclZetGraph::setValueName(int s, const QString& name)
{
    if (model_.isSeries(s))
        model_.series[static_cast<std::size_t>(s)].name = name;
}

std::uint32_t uclZetGraph::ValueColor(int s) const
{
    return model_.isSeries(s) ? model_.series[static_cast<std::size_t>(s)].colour : 0;
}

void uclZetGraph::setValueColor(int s, std::uint32_t colour)
{
    if (model_.isSeries(s))
        model_.series[static_cast<std::size_t>(s)].colour = colour;
}

QString uclZetGraph::FormatY(int s) const
{
    return model_.isSlot(s) ? model_.series[static_cast<std::size_t>(s)].format : QString();
}

void uclZetGraph::setFormatY(int s, const QString& format)
{
    if (model_.isSlot(s))
        model_.series[static_cast<std::size_t>(s)].format = format;
}

// The reader accepts an index by isSlot and the setter by isSeries, as with MinY and MaxY. A
// refused index reads as not visible.
bool uclZetGraph::SampleVisible(int s) const
{
    return model_.isSlot(s) && model_.series[static_cast<std::size_t>(s)].visible;
}

void uclZetGraph::setSampleVisible(int s, bool visible)
{
    if (model_.isSeries(s))
        model_.series[static_cast<std::size_t>(s)].visible = visible;
}

// ---- events -------------------------------------------------------------

double uclZetGraph::EventX(int s, int k) const
{
    return model_.eventEntry(s, k).date;
}
void uclZetGraph::setEventX(int s, int k, double date)
{
    model_.setEventX(s, k, date);
}
QString uclZetGraph::EventFlag(int s, int k) const
{
    return model_.eventFlag(s, k);
}
void uclZetGraph::setEventFlag(int s, int k, const QString& text)
{
    model_.setEventFlag(s, k, text);
}
int uclZetGraph::EventCount(int s) const
{
    return model_.eventCount(s);
}
void uclZetGraph::setEventCount(int s, int count)
{
    model_.setEventCount(s, count);
}
bool uclZetGraph::EventVisible(int s) const
{
    return model_.eventVisible(s);
}
void uclZetGraph::setEventVisible(int s, bool visible)
{
    model_.setEventVisible(s, visible);
}

void uclZetGraph::SearchEvent(float x, std::int32_t y, double& date, QString& name) const
{
    const ZetGraph::FoundEvent found = ZetGraph::searchEvent(model_, x, y);
    date = found.date;
    name = found.name;
}

// ---- ranges and scales ----------------------------------------------------

float uclZetGraph::MinX() const
{
    return model_.minX;
}
// Stores the left end of the shown range, in seconds. Nothing is drawn until the next paint, and a
// later setZoom or scroll overwrites the value.
void uclZetGraph::setMinX(float value)
{
    model_.minX = value;
}
float uclZetGraph::MaxX() const
{
    return model_.maxX;
}
void uclZetGraph::setMaxX(float value)
{
    model_.maxX = value;
}

float uclZetGraph::MinY(int s) const
{
    return model_.isSlot(s) ? model_.series[static_cast<std::size_t>(s)].minY : 0.0f;
}

void uclZetGraph::setMinY(int s, float value)
{
    if (model_.isSeries(s))
        model_.series[static_cast<std::size_t>(s)].minY = value;
}

float uclZetGraph::MaxY(int s) const
{
    return model_.isSlot(s) ? model_.series[static_cast<std::size_t>(s)].maxY : 0.0f;
}

void uclZetGraph::setMaxY(int s, float value)
{
    if (model_.isSeries(s))
        model_.series[static_cast<std::size_t>(s)].maxY = value;
}

float uclZetGraph::PosXStp() const
{
    return model_.posXStp;
}

float uclZetGraph::PosYStp(int s) const
{
    return model_.isSlot(s) ? model_.series[static_cast<std::size_t>(s)].posYStp : 0.0f;
}

int uclZetGraph::Zoom() const
{
    return model_.zoom;
}

// Sets the zoom and moves the window back to the first samples. With one sample or none there is
// nothing to zoom, and the call does nothing. The scroll bar counts in samples, its value being
// the index of the first one shown.
void uclZetGraph::setZoom(int zoom)
{
    const int n = model_.sampleCount;
    if (n <= 1)
        return;
    // The range is worked out before anything is changed, so a refused factor leaves the zoom, the
    // bar and the shown range as they were.
    const std::optional<ZetGraph::ZoomRange> range = ZetGraph::zoomRange(n, zoom);
    if (!range) {
        // A window of less than two samples cannot be shown or scrolled.
        qCWarning(lcGraph) << "zoom factor" << zoom << "refused for" << n << "samples";
        return;
    }
    model_.zoom = zoom;
    scroll_->setVisible(zoom > 1);
    const int before = scroll_->value();
    {
        // Setting a new range can clamp the bar's value and emit valueChanged, which would run
        // onScroll and paint while the bar is only half set up. The signals are held back until
        // range, steps and value agree.
        const QSignalBlocker blocker(scroll_);
        scroll_->setRange(0, std::max(0, range->scrollMaximum));
        scroll_->setPageStep(range->largeChange);
        scroll_->setSingleStep(1);
        scroll_->setValue(0);
    }
    // The blocked signal would have announced the move back to 0, so onScroll is called by hand.
    // If the bar already stood at 0 there is no move to announce, and the new range shows with the
    // next paint.
    if (before != 0)
        onScroll(0);
    model_.minX = 0.0f;
    model_.maxX = static_cast<float>(model_.xSeconds(range->lastShownIndex));
    // The bar may just have appeared or gone, which changes the height left for the picture.
    arrangeChildren();
}

// Turns the bar's value, a sample index, into the shown range in seconds: from that sample to the
// one scrollEndIndex gives for the zoom. It goes through Refresh, so the picture follows the bar
// even while automatic redraw is off.
void uclZetGraph::onScroll(int value)
{
    model_.minX = static_cast<float>(model_.xSeconds(value));
    model_.maxX = static_cast<float>(model_.xSeconds(ZetGraph::scrollEndIndex(model_.sampleCount, model_.zoom, value)));
    Refresh();
}

// ---- titles, formats and look -------------------------------------------

QString uclZetGraph::TitleTop() const
{
    return model_.titleTop;
}
void uclZetGraph::setTitleTop(const QString& title)
{
    model_.titleTop = title;
}
QString uclZetGraph::TitleBottom() const
{
    return model_.titleBottom;
}
void uclZetGraph::setTitleBottom(const QString& title)
{
    model_.titleBottom = title;
}
QString uclZetGraph::FormatX() const
{
    return model_.formatX;
}
void uclZetGraph::setFormatX(const QString& format)
{
    model_.formatX = format;
}
std::uint32_t uclZetGraph::ScaleColor() const
{
    return model_.scaleColor;
}
void uclZetGraph::setScaleColor(std::uint32_t colour)
{
    model_.scaleColor = colour;
}
std::uint32_t uclZetGraph::BackColor() const
{
    return backColor_;
}

void uclZetGraph::setBackColor(std::uint32_t colour)
{
    // Like a picture box, a new back colour wipes the picture.
    backColor_ = colour;
    Cls();
}

std::uint32_t uclZetGraph::CursorColor() const
{
    return cursorColor_;
}

// Changes the colour in a copy of the present overlay, so the cursor keeps its place and text and
// the graph is not painted again. The member is kept as well because moveCursor builds its overlay
// anew from it.
void uclZetGraph::setCursorColor(std::uint32_t colour)
{
    cursorColor_ = colour;
    ZetGraphCanvas::CursorOverlay overlay = canvas_->overlay();
    overlay.colour = colour;
    canvas_->setOverlay(overlay);
}

bool uclZetGraph::CursorVisible() const
{
    return cursorVisible_;
}

// Works as setCursorColor does: only the visible flag of the overlay changes, and a hidden cursor
// is still placed by later moves.
void uclZetGraph::setCursorVisible(bool visible)
{
    cursorVisible_ = visible;
    ZetGraphCanvas::CursorOverlay overlay = canvas_->overlay();
    overlay.visible = visible;
    canvas_->setOverlay(overlay);
}

float uclZetGraph::DrawLineWidth() const
{
    return model_.drawLineWidth;
}
void uclZetGraph::setDrawLineWidth(float width)
{
    model_.drawLineWidth = width;
}
float uclZetGraph::ScaleLineWidth() const
{
    return model_.scaleLineWidth;
}
void uclZetGraph::setScaleLineWidth(float width)
{
    model_.scaleLineWidth = width;
}
QFont uclZetGraph::Font() const
{
    return canvas_->font();
}

void uclZetGraph::setAppearance(int appearance)
{
    appearance_ = appearance;
    applyFrameStyle();
}

void uclZetGraph::setBorderStyle(int style)
{
    borderStyle_ = style;
    applyFrameStyle();
}

// Border style 0 means no frame, whatever the appearance. Otherwise appearance 0 gives a plain
// line of 1 pixel, and other values give a sunken panel with a line width of 2.
void uclZetGraph::applyFrameStyle()
{
    if (borderStyle_ == 0) {
        setFrameStyle(QFrame::NoFrame);
    } else if (appearance_ == 0) {
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setLineWidth(1);
    } else {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setLineWidth(2);
    }
    // The frame's width changes the contents rectangle, so the children are fitted to it again.
    if (canvas_)
        arrangeChildren();
}

// ---- drawing surface ------------------------------------------------------

float uclZetGraph::SetDrawLeft() const
{
    return model_.drawLeft;
}
void uclZetGraph::setSetDrawLeft(float value)
{
    model_.drawLeft = value;
}
float uclZetGraph::SetDrawTop() const
{
    return model_.drawTop;
}
void uclZetGraph::setSetDrawTop(float value)
{
    model_.drawTop = value;
}
float uclZetGraph::SetDrawWidth() const
{
    return model_.drawWidth;
}
// A width of 0 counts as not set: the next paint replaces it with the picture's width in twips.
// The height is treated alike.
void uclZetGraph::setSetDrawWidth(float value)
{
    model_.drawWidth = value;
}
float uclZetGraph::SetDrawHeight() const
{
    return model_.drawHeight;
}
void uclZetGraph::setSetDrawHeight(float value)
{
    model_.drawHeight = value;
}

// Paints now. The flag carries paintGraph past both of its early returns, so this works with
// automatic redraw off and is the way a host's own surface gets drawn on.
void uclZetGraph::Refresh()
{
    refreshing_ = true;
    paintGraph();
    refreshing_ = false;
}

// Wipes the picture to the back colour and returns the drawing position to the origin. The model
// is untouched, so the next paint brings the graph back.
void uclZetGraph::Cls()
{
    canvas_->image().fill(LongRgb::toQColor(backColor_));
    canvasCurrentX_ = 0.0;
    canvasCurrentY_ = 0.0;
    canvas_->update();
}

// The position on the host's surface if one is set. For the picture it is the value saved at the
// end of the last paint, since the surface used there lives only as long as that paint.
float uclZetGraph::CurrentX() const
{
    return static_cast<float>(drawObj_ ? drawObj_->currentX() : canvasCurrentX_);
}

float uclZetGraph::CurrentY() const
{
    return static_cast<float>(drawObj_ ? drawObj_->currentY() : canvasCurrentY_);
}

float uclZetGraph::TextWidth(const QString& text) const
{
    // As the surface it draws on measures: on the host's surface (a printed
    // page) in that device's pixels, else in the picture's, by the advance of
    // a text drawn from a point (see TextMeasure).
    if (drawObj_)
        return static_cast<float>(drawObj_->textWidth(text));
    const QFontMetricsF metrics(canvas_->font(), &canvas_->image());
    return static_cast<float>(TextMeasure::Advance(text, metrics) * screenTwipsPerPixelX());
}

float uclZetGraph::TextHeight(const QString& text) const
{
    if (drawObj_)
        return static_cast<float>(drawObj_->textHeight(text));
    const QFontMetricsF metrics(canvas_->font(), &canvas_->image());
    // One line height per line of text, where a line feed starts a new one: "a LF b" counts 2
    // lines, which at 16 pixels and 15 twips per pixel makes 480 twips.
    return static_cast<float>((text.count(QLatin1Char('\n')) + 1) * metrics.height() * screenTwipsPerPixelY());
}

// QImage shares its data until one side writes, so the picture handed out does not change with
// later paints.
QImage uclZetGraph::Picture() const
{
    return canvas_->image();
}

float uclZetGraph::xPos(float x) const
{
    return model_.xPos(x);
}
float uclZetGraph::yPos(float v, int s) const
{
    return model_.yPos(v, s);
}
float uclZetGraph::xData(float pos) const
{
    return model_.xData(pos);
}
float uclZetGraph::yData(float pos, int s) const
{
    return model_.yData(pos, s);
}

// The children are arranged here as well as in paintGraph, because paintGraph may return before it
// gets that far.
void uclZetGraph::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    arrangeChildren();
    paintGraph();
}

// Gives the picture the contents rectangle, less the bar and its gap when the bar is in use. With
// 125 pixels, a bar of 17 and a gap of 4, the picture takes 104, the bar starts at 104 and the gap
// lies beneath it.
void uclZetGraph::arrangeChildren()
{
    const QRect inner = contentsRect();
    int pictureHeight = inner.height();
    // isHidden tells whether the bar itself was hidden, also before the control is on the screen;
    // isVisible would be false then even for a bar that is wanted.
    if (!scroll_->isHidden()) {
        const int barHeight = scroll_->sizeHint().height();
        const int gap = qRound(ScrollBarGapTwips / screenTwipsPerPixelY());
        pictureHeight = inner.height() - barHeight - gap;
        scroll_->setGeometry(inner.left(), inner.top() + inner.height() - barHeight - gap, inner.width(), barHeight);
    }
    // At least one pixel each way, since an image without area cannot be painted on.
    canvas_->setGeometry(inner.left(), inner.top(), std::max(1, inner.width()), std::max(1, pictureHeight));
    canvas_->fitImage(backColor_);
}

// Draws the whole graph from the model, on the host's surface if one is set and otherwise into the
// canvas image. Without a series or samples the picture stays plain back colour.
void uclZetGraph::paintGraph()
{
    if (!autoRedraw_ && !refreshing_)
        return;
    // Another surface (a printed page) is drawn on only when the host asks.
    if (drawObj_ && !refreshing_)
        return;
    arrangeChildren();
    const double tppX = screenTwipsPerPixelX();
    const double tppY = screenTwipsPerPixelY();
    // 0 stands for a size the host has not set. The canvas size then fills the model's draw
    // rectangle, which layoutPlot uses when the surface is not the control's own picture.
    if (model_.drawWidth == 0.0f)
        model_.drawWidth = static_cast<float>(canvas_->width() * tppX);
    if (model_.drawHeight == 0.0f)
        model_.drawHeight = static_cast<float>(canvas_->height() * tppY);

    QImage& image = canvas_->image();
    image.fill(LongRgb::toQColor(backColor_));
    canvasCurrentX_ = 0.0;
    canvasCurrentY_ = 0.0;
    if (model_.seriesCount() > 0 && model_.sampleCount > 0) {
        ++renderCount_;
        // The order matters. layoutPlot sets the scales and label columns that drawFrame relies
        // on. The events come after the lines and so lie over them. moveCursor comes last because
        // placeCursor reads the label boxes and hidden events that drawEvents leaves in the model.
        const auto render = [this](TwipSurface& surface, bool onCanvas) {
            ZetGraph::layoutPlot(model_, surface, onCanvas);
            // Without a positive horizontal scale no time can be turned into a position, so
            // drawing stops after the layout.
            if (model_.xScale > 0.0f) {
                ZetGraph::drawFrame(model_, surface, screen());
                ZetGraph::drawDataLines(model_, surface);
                ZetGraph::drawEvents(model_, surface, &labelPlaces_);
                moveCursor();
            }
        };
        if (drawObj_) {
            render(*drawObj_, false);
        } else {
            // The painter and its surface end with this block, before the canvas is asked to show
            // the image.
            QPainter painter(&image);
            painter.setFont(canvas_->font());
            PainterTwipSurface surface(painter, tppX, tppY, false, backColor_, &surfaceKeep_);
            render(surface, true);
            // The surface is about to be destroyed, so its final position is saved for CurrentX
            // and CurrentY.
            canvasCurrentX_ = surface.currentX();
            canvasCurrentY_ = surface.currentY();
        }
    }
    canvas_->update();
}

void uclZetGraph::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        followFont();
}

void uclZetGraph::followFont()
{
    // The readout shows in the control's face, never bold. Every property of
    // the font is fixed: a painter fills what a font leaves unset from the
    // picture's own font, which hosts size apart from the control's, and the
    // lines were then painted larger than they were measured and spaced.
    labelFont_ = font();
    labelFont_.setBold(false);
    labelFont_.setResolveMask(QFont::AllPropertiesResolved);
    // The kept widths were measured with the former face.
    readoutWidths_.clear();
}

double uclZetGraph::readoutLineWidth(const QString& line) const
{
    // Shaping a line is the dear part of a cursor move, and the lines recur
    // (a series' value, the events of a step) as the cursor goes to and fro:
    // their widths are kept while the face and the screen's resolution stay.
    const int dpi = canvas_->logicalDpiX();
    // A full store is emptied as a whole rather than line by line, which bounds its size. The test
    // comes before the insertion, so it can hold one line more than the limit.
    if (dpi != readoutWidthsDpi_ || readoutWidths_.size() > MaxKeptReadoutWidths) {
        readoutWidths_.clear();
        readoutWidthsDpi_ = dpi;
    }
    auto kept = readoutWidths_.constFind(line);
    if (kept == readoutWidths_.cend())
        // The surface draws each line from a point on the veil: its advance,
        // as every text of the graph is measured (see TextMeasure).
        kept = readoutWidths_.insert(line, TextMeasure::Advance(line, QFontMetricsF(labelFont_, canvas_)));
    // Widths are kept in pixels and turned into twips on the way out.
    return *kept * screenTwipsPerPixelX();
}

// Gives placeCursor the measures it needs without knowing about fonts: a line's width, the step
// between lines and the height of one line, all in twips, and the text that tells how many events
// were left out. The width function refers back to this control, so the style must not outlive it.
ZetGraph::ReadoutStyle uclZetGraph::readoutStyle() const
{
    const QFontMetricsF metrics(labelFont_, canvas_);
    ZetGraph::ReadoutStyle style;
    style.lineWidth = [this](const QString& line) { return readoutLineWidth(line); };
    style.lineStep = ZetGraphCanvas::readoutLineStep(metrics) * screenTwipsPerPixelY();
    style.lineHeight = ZetGraphCanvas::readoutHeight(metrics, 1) * screenTwipsPerPixelY();
    style.moreLine = [](int leftOut) { return modMain::LoadResText(GraphTexts::TextMoreEventsInTable, {leftOut}); };
    return style;
}

// Places the cursor for the model's current index and hands the canvas a complete new overlay.
// Placement is in twips and the overlay in pixels, so each measure is divided by its own axis: a
// line at 3000 twips stands at pixel 200 with 15 twips per pixel. The graph itself is not drawn
// again, which keeps cursor moves cheap.
void uclZetGraph::moveCursor()
{
    cursor_ = ZetGraph::placeCursor(model_, screen(), readoutStyle());
    const double tppX = screenTwipsPerPixelX();
    const double tppY = screenTwipsPerPixelY();
    ZetGraphCanvas::CursorOverlay overlay;
    overlay.placed = true;
    overlay.visible = cursorVisible_;
    overlay.colour = cursorColor_;
    overlay.lineX = cursor_.lineX / tppX;
    overlay.lineTop = cursor_.lineTop / tppY;
    overlay.lineBottom = cursor_.lineBottom / tppY;
    overlay.labelRect = QRectF(cursor_.labelLeft / tppX, cursor_.labelTop / tppY, cursor_.labelSize.width() / tppX,
                               cursor_.labelSize.height() / tppY);
    overlay.text = readoutLines(cursor_.readout).join(QLatin1Char('\n'));
    overlay.font = labelFont_;
    overlay.backColour = backColor_;
    overlay.twipsPerPixelX = tppX;
    overlay.twipsPerPixelY = tppY;
    canvas_->setOverlay(overlay);
}

// ---- pointer and menu -------------------------------------------------------

void uclZetGraph::setMousePointer(int pointer)
{
    mousePointer_ = pointer;
    if (pointer == 0)
        canvas_->unsetCursor();
    else
        canvas_->setCursor(pointerShape(pointer, mouseIcon_));
}

void uclZetGraph::setMouseIcon(const QPixmap& icon)
{
    // A new icon takes effect at once only while pointer 99 is in use. Otherwise it waits until
    // that pointer is chosen.
    mouseIcon_ = icon;
    if (mousePointer_ == 99)
        setMousePointer(99);
}

// Shows the menu and returns when it has closed. The position is in twips within this control and
// counts only if both parts are given; with one alone, the menu opens at the mouse pointer.
void uclZetGraph::PopupMenu(QMenu* menu, int /*flags*/, std::optional<float> x, std::optional<float> y,
                            QAction* defaultMenu)
{
    if (!menu)
        return;
    if (defaultMenu)
        menu->setDefaultAction(defaultMenu);
    QPoint at = QCursor::pos();
    if (x && y)
        at = mapToGlobal(QPoint(qRound(*x / screenTwipsPerPixelX()), qRound(*y / screenTwipsPerPixelY())));
    menu->exec(at);
}

// Lists only the properties that differ from their defaults. The defaults tested here must match
// those in applyPersistedProperties, or a value left out would come back changed.
QVariantMap uclZetGraph::persistedProperties() const
{
    QVariantMap properties;
    if (!isEnabled())
        properties.insert(QStringLiteral("Enabled"), false);
    if (appearance_ != 1)
        properties.insert(QStringLiteral("Appearance"), appearance_);
    if (borderStyle_ != 1)
        properties.insert(QStringLiteral("BorderStyle"), borderStyle_);
    return properties;
}

// A missing key means the default, so an empty map resets all three properties. Both frame members
// are set directly, so the frame is built once, from the final pair.
void uclZetGraph::applyPersistedProperties(const QVariantMap& properties)
{
    setEnabled(properties.value(QStringLiteral("Enabled"), true).toBool());
    appearance_ = properties.value(QStringLiteral("Appearance"), 1).toInt();
    borderStyle_ = properties.value(QStringLiteral("BorderStyle"), 1).toInt();
    applyFrameStyle();
}

// ---- events of the picture ------------------------------------------------

void uclZetGraph::mouseArguments(QMouseEvent* event, int& button, int& shift, float& x, float& y) const
{
    shift = hostShift(event->modifiers());
    x = static_cast<float>(event->position().x() * screenTwipsPerPixelX());
    y = static_cast<float>(event->position().y() * screenTwipsPerPixelY());
    button = event->type() == QEvent::MouseMove ? hostButtons(event->buttons()) : hostButtons(event->button());
}

// MouseDown goes out first, so a directly connected host handler still finds the cursor at its old
// place. After that the cursor moves to the sample belonging to the pressed position, whichever
// button was used.
void uclZetGraph::pictureMousePress(QMouseEvent* event)
{
    int button = 0;
    int shift = 0;
    float x = 0.0f;
    float y = 0.0f;
    mouseArguments(event, button, shift, x, y);
    emit MouseDown(button, shift, x, y);
    model_.cursorIndex = static_cast<float>(ZetGraph::sampleIndexAt(model_, model_.xData(x)));
    moveCursor();
}

void uclZetGraph::pictureMouseRelease(QMouseEvent* event)
{
    int button = 0;
    int shift = 0;
    float x = 0.0f;
    float y = 0.0f;
    mouseArguments(event, button, shift, x, y);
    emit MouseUp(button, shift, x, y);
    // Qt sends press, release, double click, release. The first release has already given Click,
    // so the second one reports only MouseUp and clears the flag.
    if (releaseEndsDoubleClick_) {
        releaseEndsDoubleClick_ = false;
        return;
    }
    // Letting go outside the picture is no click.
    if (canvas_->rect().contains(event->position().toPoint()))
        emit Click();
}

void uclZetGraph::pictureDoubleClick(QMouseEvent*)
{
    releaseEndsDoubleClick_ = true;
    emit DblClick();
}

void uclZetGraph::pictureMouseMove(QMouseEvent* event)
{
    int button = 0;
    int shift = 0;
    float x = 0.0f;
    float y = 0.0f;
    mouseArguments(event, button, shift, x, y);
    emit MouseMove(button, shift, x, y);
}

// KeyDown comes first, then the cursor keys act on the model, then KeyPress follows for keys that
// produce text. Pressing the A key alone gives KeyDown with 65 and KeyPress with 97. Only the
// first character of the text is sent.
void uclZetGraph::pictureKeyPress(QKeyEvent* event)
{
    int keyCode = hostKeyCode(event->key());
    int shift = hostShift(event->modifiers());
    emit KeyDown(keyCode, shift);
    if (ZetGraph::applyCursorKey(model_, keyCode, shift, canvas_->height()))
        moveCursor();
    if (!event->text().isEmpty()) {
        int ascii = event->text().at(0).unicode();
        emit KeyPress(ascii);
    }
}

void uclZetGraph::pictureKeyRelease(QKeyEvent* event)
{
    // While a key is held, Qt sends a release before each repeat. These are dropped, so KeyUp
    // comes once, when the key is really let go, although KeyDown repeats.
    if (event->isAutoRepeat())
        return;
    int keyCode = hostKeyCode(event->key());
    int shift = hostShift(event->modifiers());
    emit KeyUp(keyCode, shift);
}
