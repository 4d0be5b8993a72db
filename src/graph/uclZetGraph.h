#pragma once
// The trend graph control: value series (one per gas) against time, with
// scales, titles, event markers, a zoom scroll bar and a sample cursor with
// a value readout, drawn on its own picture or on another twip surface (a
// printed page). Hosts fill it through the members below and call Refresh.
//
// Colours are Long RGB values (0x00BBGGRR, see LongRgb.h). Positions and
// sizes are twips. Series indexes past the last series address the common
// per-sample labels where a member offers them (EventFlag, EventVisible).
#include "graph/PainterTwipSurface.h"
#include "graph/ZetGraphModel.h"
#include "graph/ZetGraphPainter.h"

#include <QFont>
#include <QFrame>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QVariantMap>

#include <cstdint>
#include <optional>

class QAction;
class QKeyEvent;
class QMenu;
class QMouseEvent;
class QScrollBar;
class TwipSurface;
class ZetGraphCanvas;

class uclZetGraph : public QFrame {
    Q_OBJECT
public:
    explicit uclZetGraph(QWidget* parent = nullptr);
    ~uclZetGraph() override;

    // Series and samples
    int AddSample(const QString& name, std::uint32_t colour, const QString& format, float fullScale = 10.0f);
    void Clear();
    int SampleDataCount() const;
    void setSampleDataCount(int) {} // the number of series follows AddSample only
    int SampleCount() const;
    void setSampleCount(int count);
    int MaxSamples() const { return ZetGraph::MaxSampleIndex; }
    int MaxEvents() const { return ZetGraph::MaxEvents; }
    double valueX(int i) const;
    void setValueX(int i, double date);
    double DataX(int i) const;
    void setDataX(int i, double date);
    float valueY(int s, int i) const;
    void setValueY(int s, int i, float value);
    QString ValueName(int s) const;
    void setValueName(int s, const QString& name);
    std::uint32_t ValueColor(int s) const;
    void setValueColor(int s, std::uint32_t colour);
    QString FormatY(int s) const;
    void setFormatY(int s, const QString& format);
    bool SampleVisible(int s) const;
    void setSampleVisible(int s, bool visible);

    // Events
    double EventX(int s, int k) const;
    void setEventX(int s, int k, double date);
    QString EventFlag(int s, int k) const;
    void setEventFlag(int s, int k, const QString& text);
    int EventCount(int s) const;
    void setEventCount(int s, int count);
    bool EventVisible(int s) const;
    void setEventVisible(int s, bool visible);
    // The nearest event marker to (x seconds, y twips): its date and label,
    // or the date 0 and an empty label when none is near enough.
    void SearchEvent(float x, std::int32_t y, double& date, QString& name) const;

    // Ranges and scales
    float MinX() const;
    void setMinX(float value);
    float MaxX() const;
    void setMaxX(float value);
    float MinY(int s = 0) const;
    void setMinY(int s, float value);
    void setMinY(float value) { setMinY(0, value); }
    float MaxY(int s = 0) const;
    void setMaxY(int s, float value);
    void setMaxY(float value) { setMaxY(0, value); }
    float PosXStp() const;
    float PosYStp(int s) const;
    int Zoom() const;
    void setZoom(int zoom);

    // Titles, formats and look
    QString TitleTop() const;
    void setTitleTop(const QString& title);
    QString TitleBottom() const;
    void setTitleBottom(const QString& title);
    QString FormatX() const;
    void setFormatX(const QString& format);
    QString ScaleXFormat() const { return FormatX(); }
    void setScaleXFormat(const QString& format) { setFormatX(format); }
    std::uint32_t ScaleColor() const;
    void setScaleColor(std::uint32_t colour);
    std::uint32_t BackColor() const;
    void setBackColor(std::uint32_t colour);
    std::uint32_t CursorColor() const;
    void setCursorColor(std::uint32_t colour);
    bool CursorVisible() const;
    void setCursorVisible(bool visible);
    float DrawLineWidth() const;
    void setDrawLineWidth(float width);
    float ScaleLineWidth() const;
    void setScaleLineWidth(float width);
    // The picture's font; set it with QWidget::setFont on the control.
    QFont Font() const;
    int Appearance() const { return appearance_; }
    void setAppearance(int appearance);
    int BorderStyle() const { return borderStyle_; }
    void setBorderStyle(int style);
    bool Enabled() const { return isEnabled(); }
    bool TestDisp() const { return false; }

    // Drawing surface. nullptr is the control's own picture; another surface
    // (a printed page) must stay alive until the host sets nullptr again.
    // Only Refresh draws on another surface; resizing redraws the picture only.
    TwipSurface* DrawObj() const { return drawObj_; }
    void setDrawObj(TwipSurface* surface) { drawObj_ = surface; }
    float SetDrawLeft() const;
    void setSetDrawLeft(float value);
    float SetDrawTop() const;
    void setSetDrawTop(float value);
    float SetDrawWidth() const;
    void setSetDrawWidth(float value);
    float SetDrawHeight() const;
    void setSetDrawHeight(float value);
    bool AutoRedraw() const { return autoRedraw_; }
    void setAutoRedraw(bool on) { autoRedraw_ = on; }
    void Refresh();
    void Cls();
    float CurrentX() const;
    float CurrentY() const;
    float TextWidth(const QString& text) const;
    float TextHeight(const QString& text) const;
    // The plot image without the cursor overlay; what a host saves as bitmap.
    QImage Picture() const;

    // Conversions between values and positions of the last layout.
    float xPos(float x) const;
    float yPos(float v, int s) const;
    float xData(float pos) const;
    float yData(float pos, int s) const;

    // Pointer and menu
    int MousePointer() const { return mousePointer_; }
    void setMousePointer(int pointer);
    QPixmap MouseIcon() const { return mouseIcon_; }
    void setMouseIcon(const QPixmap& icon);
    // x and y in twips on the control; without them the menu opens at the mouse.
    void PopupMenu(QMenu* menu, int flags = 0, std::optional<float> x = std::nullopt,
                   std::optional<float> y = std::nullopt, QAction* defaultMenu = nullptr);

    // Stored with the host window: "Enabled", "Appearance", "BorderStyle",
    // each only when it differs from its default.
    QVariantMap persistedProperties() const;
    void applyPersistedProperties(const QVariantMap& properties);

    // For hosts and tests that look deeper.
    const ZetGraph::ZetGraphModel& model() const { return model_; }
    const ZetGraph::CursorPlacement& cursorPlacement() const { return cursor_; }
    QWidget* picture() const;
    QScrollBar* scrollBar() const { return scroll_; }
    double screenTwipsPerPixelX() const;
    double screenTwipsPerPixelY() const;
    // How many times the plot has been drawn; a cursor move does not count.
    int plotRenderCount() const { return renderCount_; }

signals:
    void Click();
    void DblClick();
    void KeyDown(int& KeyCode, int& Shift);
    void KeyPress(int& KeyAscii);
    void KeyUp(int& KeyCode, int& Shift);
    void MouseDown(int& Button, int& Shift, float& X, float& Y);
    void MouseMove(int& Button, int& Shift, float& X, float& Y);
    void MouseUp(int& Button, int& Shift, float& X, float& Y);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class ZetGraphCanvas;

    void paintGraph();
    void arrangeChildren();
    void applyFrameStyle();
    void moveCursor();
    void onScroll(int value);
    ZetGraph::ScreenMetrics screen() const;
    double readoutLineWidth(const QString& line) const;
    ZetGraph::ReadoutStyle readoutStyle() const;
    void followFont();

    void pictureMousePress(QMouseEvent* event);
    void pictureMouseRelease(QMouseEvent* event);
    void pictureDoubleClick(QMouseEvent* event);
    void pictureMouseMove(QMouseEvent* event);
    void pictureKeyPress(QKeyEvent* event);
    void pictureKeyRelease(QKeyEvent* event);
    void mouseArguments(QMouseEvent* event, int& button, int& shift, float& x, float& y) const;

    ZetGraph::ZetGraphModel model_;
    ZetGraphCanvas* canvas_ = nullptr;
    QScrollBar* scroll_ = nullptr;
    TwipSurface* drawObj_ = nullptr;
    bool autoRedraw_ = true;
    bool refreshing_ = false;
    std::uint32_t backColor_ = 0xFFFFFF;
    std::uint32_t cursorColor_ = 0x0000FF;
    bool cursorVisible_ = true;
    int appearance_ = 1;
    int borderStyle_ = 1;
    int mousePointer_ = 0;
    QPixmap mouseIcon_;
    QFont labelFont_;
    // The width of each readout line measured in labelFont_ at this
    // resolution (see readoutLineWidth).
    static constexpr qsizetype MaxKeptReadoutWidths = 1024;
    mutable QHash<QString, double> readoutWidths_;
    mutable int readoutWidthsDpi_ = 0;
    ZetGraph::CursorPlacement cursor_;
    double canvasCurrentX_ = 0.0;
    double canvasCurrentY_ = 0.0;
    int renderCount_ = 0;
    // Labels and markers shaped and pictured by the last repaint of the picture.
    PainterTwipSurface::Keep surfaceKeep_;
    ZetGraph::EventLabelPlaces labelPlaces_;
    bool releaseEndsDoubleClick_ = false;
};
