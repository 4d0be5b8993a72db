#pragma once
// How wide a text is, in pixels of the device its metrics are for. Two
// questions are asked of a text's width, and each is answered here alone:
//
// - Where a text drawn from a point ends (Advance). The graph and the
//   printed reports draw every text from a point and place the next text,
//   mark or margin by where the pen stops; nothing cuts a text there, so the
//   part of a last letter that reaches past the pen does not count. Each
//   asks the metrics of the device that draws: a printed page's letters are
//   hinted at the printer's resolution, and the same label is a few twips
//   wider or narrower there than on the screen's picture, where it is placed
//   by the screen's measure.
// - How much room a widget needs to show a line whole (Room). A cell, a
//   label, a text box or a list lays its line out on the screen and cuts
//   what passes its room, so the part of the last letter that reaches past
//   the pen counts too. Measured by the advance alone, a column or a box one
//   pixel narrow draws its text cut.
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QString>

namespace TextMeasure {

// The advance of the widest line of text ("\n" or "\r\n" between lines).
double Advance(const QString& text, const QFontMetricsF& metrics);

// The room of one line in a screen font, as the widgets' text layout takes
// it: its advance and the part of its last letter that reaches past it.
// Keeps what it measured, for a text tried in many rooms.
class Room {
public:
    explicit Room(const QFont& font);

    double width(const QString& line) const;

private:
    QFont font_;
    QFontMetricsF metrics_;
    mutable QHash<QString, double> widths_;
};

// The same room, always by laying the line out.
double LaidOutRoom(const QString& line, const QFont& font);

} // namespace TextMeasure
