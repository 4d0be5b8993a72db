#pragma once
// A twip surface that draws nothing and writes down every drawing call, with
// fixed text metrics, so that drawing code can be checked to the twip: a
// character is 10 twips per point of font size wide and a line 20 twips per
// point high (100 x 200 twips at the default 10 points).
#include "graph/TwipSurface.h"

#include <QList>
#include <QString>

struct RecordedOp {
    enum class Kind { Clear, Line, Box, FilledBox, Polygon, Text };
    Kind kind = Kind::Clear;
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    QString text;
    std::uint32_t colour = 0;
    double opacity = 1.0; // of a filled box
    double penWidth = 1.0;
    TwipLineStyle style = TwipLineStyle::Solid;
    double fontSize = 0.0;
    bool bold = false;
    QList<QPoint> points;
};

class RecordingTwipSurface : public TwipSurface {
public:
    RecordingTwipSurface(double scaleWidth = 9000.0, double scaleHeight = 6000.0);

    void setScaleSize(double width, double height);
    void setTwipsPerPixel(double x, double y);
    void setPrinter(bool printer) { printer_ = printer; }
    void setBackColor(std::uint32_t colour) { backColor_ = colour; }

    double scaleWidth() const override { return scaleWidth_; }
    double scaleHeight() const override { return scaleHeight_; }
    double twipsPerPixelX() const override { return twipsPerPixelX_; }
    double twipsPerPixelY() const override { return twipsPerPixelY_; }
    bool isPrinter() const override { return printer_; }
    std::uint32_t backColor() const override { return backColor_; }
    void clear() override;

    double fontSize() const override { return fontSize_; }
    void setFontSize(double points) override { fontSize_ = points; }
    bool fontBold() const override { return bold_; }
    void setFontBold(bool bold) override { bold_ = bold; }
    double textWidth(const QString& text) const override;
    double textHeight(const QString& text) const override;

    void drawLine(double x1, double y1, double x2, double y2, std::uint32_t colour) override;
    // Recorded line by line; lineBatches() counts the calls.
    void drawLines(const std::vector<TwipLine>& lines, std::uint32_t colour) override;
    void drawBox(double x1, double y1, double x2, double y2, std::uint32_t colour) override;
    void fillBox(double x1, double y1, double x2, double y2, std::uint32_t colour, double opacity) override;
    void drawPolygon(const QList<QPoint>& devicePoints, std::uint32_t colour) override;

    const QList<RecordedOp>& ops() const { return ops_; }
    QList<RecordedOp> opsOf(RecordedOp::Kind kind) const;
    // The first text op with exactly this text, or nullptr.
    const RecordedOp* findText(const QString& text) const;
    int lineBatches() const { return lineBatches_; }
    void forget()
    {
        ops_.clear();
        lineBatches_ = 0;
    }

protected:
    void drawText(double x, double y, const QString& text) override;

private:
    RecordedOp makeOp(RecordedOp::Kind kind, std::uint32_t colour) const;
    // A line or box from (x1, y1) to (x2, y2).
    void recordShape(RecordedOp::Kind kind, double x1, double y1, double x2, double y2, std::uint32_t colour);

    double scaleWidth_;
    double scaleHeight_;
    double twipsPerPixelX_ = 15.0;
    double twipsPerPixelY_ = 15.0;
    bool printer_ = false;
    std::uint32_t backColor_ = 0xFFFFFF;
    double fontSize_ = 10.0;
    bool bold_ = false;
    QList<RecordedOp> ops_;
    int lineBatches_ = 0;
};
