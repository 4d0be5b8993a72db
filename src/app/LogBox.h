#pragma once
// The communication log box: a read-only view to which coloured lines are
// only ever appended. The lines are also kept as plain values so that
// handlers can be checked without reading the display.
//
// A plain-text view carries the colour of each line in its character format
// and lays out only the paragraph that comes in; a rich-text view lays out
// part of its whole frame again on every line, which made each line of a
// download cost about twice as much (bench/logbox). LogBoxLayout keeps the
// repainting to the lines that come in.
//
// An identity is never broken over two lines: the document joins the parts
// of each short run of identity characters with an invisible word joiner
// (U+2060) after a hyphen or slash; the kept lines and a copy hold the text
// as it was appended, and assistive technology reads the text as shown: the
// box answers it through an interface of its own, in which the joiners are
// neither text nor positions.
#include <QList>
#include <QPlainTextEdit>
#include <QString>

#include <cstdint>
#include <vector>

struct LogBoxLine {
    QString text;         // as appended, line ends included
    std::uint32_t colour; // Long RGB (0x00BBGGRR)
};

class LogBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit LogBox(QWidget* parent = nullptr);

    // The text in the colour, then CR LF, at the end; the newest line is
    // brought into view.
    void AppendLine(const QString& text, std::uint32_t colour);
    // Empties the box and the kept lines.
    void Empty();

    const QList<LogBoxLine>& Lines() const { return lines_; }
    // The whole text as it was appended (CR LF line ends).
    QString Text() const;

    // The text as the box shows it (one line end per paragraph, no joiner),
    // and the conversion between a position in it and one in the document.
    QString ShownText() const;
    int ShownOffset(int documentPosition) const;
    int DocumentPosition(int shownOffset) const;

protected:
    QMimeData* createMimeDataFromSelection() const override;

private:
    void keepCursorAt(const QTextCursor& end);

    // The shown text and where the document holds joiners, made again from
    // the document after any change to it.
    void refreshShown() const;

    QList<LogBoxLine> lines_;
    mutable QString shown_;
    mutable std::vector<int> joiners_; // document positions, ascending
    mutable bool shownValid_ = false;
};
