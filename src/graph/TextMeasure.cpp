#include "graph/TextMeasure.h"

#include <QTextLayout>

#include <algorithm>

namespace TextMeasure {

namespace {
// Wider than any line a widget holds, and within the layout's fixed-point range.
constexpr double UnboundedRoom = 1.0e6;
} // namespace

double Advance(const QString& text, const QFontMetricsF& metrics)
{
    if (!text.contains(QLatin1Char('\n')))
        return metrics.horizontalAdvance(text);
    QString unified = text;
    unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    double widest = 0.0;
    for (const QString& line : unified.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

Room::Room(const QFont& font) : font_(font), metrics_(font) {}

double Room::width(const QString& line) const
{
    // A laid-out line is as wide as its advance and the part of its last
    // glyph that reaches past it. Where the last letter is a plain one of a
    // Latin face (or a digit or a sign), that part is the letter's own
    // negative right bearing, which the metrics give at a fraction of a
    // layout's cost; anything else is laid out. So is a letter after an
    // "f": the faces join "ff", "fi" and "fl" into one glyph, whose bearing
    // is not the last letter's ("Power Off" measured a pixel off).
    auto known = widths_.constFind(line);
    if (known != widths_.constEnd())
        return *known;
    const QChar last = line.isEmpty() ? QChar() : line.back();
    const bool joined = line.size() >= 2 && line.at(line.size() - 2) == QLatin1Char('f');
    const bool plain = !line.isEmpty() && !joined && !last.isSpace() && !last.isSurrogate()
        && (last.script() == QChar::Script_Latin || last.script() == QChar::Script_Common);
    const double width = plain ? metrics_.horizontalAdvance(line) + std::max(0.0, -metrics_.rightBearing(last))
                               : LaidOutRoom(line, font_);
    widths_.insert(line, width);
    return width;
}

double LaidOutRoom(const QString& line, const QFont& font)
{
    QTextLayout layout(line, font);
    QTextOption option;
    option.setWrapMode(QTextOption::ManualWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    double width = 0;
    for (QTextLine laid = layout.createLine(); laid.isValid(); laid = layout.createLine()) {
        // Not broken: any room lays the whole line out.
        laid.setLineWidth(UnboundedRoom);
        width = std::max(width, laid.naturalTextWidth());
    }
    layout.endLayout();
    return width;
}

} // namespace TextMeasure
