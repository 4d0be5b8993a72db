#pragma once
// The communication log box: a read-only rich text view to which coloured
// lines are only ever appended. The lines are also kept as plain values so
// that handlers can be checked without reading the display.
#include <QList>
#include <QString>
#include <QTextEdit>

#include <cstdint>

struct LogBoxLine {
    QString text;         // as appended, line ends included
    std::uint32_t colour; // Long RGB (0x00BBGGRR)
};

class LogBox : public QTextEdit {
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

private:
    QList<LogBoxLine> lines_;
};
