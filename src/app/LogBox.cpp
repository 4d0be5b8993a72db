#include "app/LogBox.h"

#include "app/LogBoxLayout.h"
#include "graph/LongRgb.h"

#include <QMimeData>
#include <QTextCharFormat>
#include <QTextCursor>

namespace {

// Joins the two characters around it into one unbreakable run: no line
// breaks there, and it takes no room and shows nothing.
constexpr QChar WordJoiner(0x2060);

// The characters an identity may hold (a serial number, a user or station
// ID), and the most of them it has.
bool isIdentityCharacter(QChar ch)
{
    return (ch.unicode() < 0x80 && ch.isLetterOrNumber()) || ch == QLatin1Char('-') || ch == QLatin1Char('_')
        || ch == QLatin1Char('/');
}
constexpr qsizetype LongestIdentity = 20;

// The lines break between words, and also after a hyphen or a slash inside
// one: "SN-A-000001" could end a line as "SN-" and go on with "A-000001",
// which reads as another instrument. A run of identity characters no longer
// than an identity is kept whole (a longer one, a path, keeps its breaks).
QString identitiesJoined(const QString& text)
{
    QString joined;
    joined.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (!isIdentityCharacter(text[i])) {
            joined += text[i++];
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && isIdentityCharacter(text[end]))
            ++end;
        const bool whole = end - i <= LongestIdentity;
        for (; i < end; ++i) {
            joined += text[i];
            const bool breakable = text[i] == QLatin1Char('-') || text[i] == QLatin1Char('/');
            if (whole && breakable && i + 1 < end)
                joined += WordJoiner;
        }
    }
    return joined;
}

// The document keeps one paragraph per line; CR LF and a lone CR are one
// break each, as the box shows them.
QString shownText(const QString& appended)
{
    QString shown = appended;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return identitiesJoined(shown);
}

} // namespace

LogBox::LogBox(QWidget* parent) : QPlainTextEdit(parent)
{
    document()->setDocumentLayout(new LogBoxLayout(document()));
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
}

void LogBox::AppendLine(const QString& text, std::uint32_t colour)
{
    const QString appended = text + QStringLiteral("\r\n");
    lines_.append({appended, colour});

    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    QTextCharFormat format;
    format.setForeground(LongRgb::toQColor(colour));
    end.insertText(shownText(appended), format);
    keepCursorAt(end);
    ensureCursorVisible();
}

void LogBox::keepCursorAt(const QTextCursor& end)
{
    // The box's own cursor moves on with text inserted where it stands, so
    // it is at the end already unless the operator clicked or selected
    // elsewhere; setting it anyway would scroll the view a second time.
    const QTextCursor own = textCursor();
    if (own.hasSelection() || own.position() != end.position())
        setTextCursor(end);
}

void LogBox::Empty()
{
    lines_.clear();
    clear();
}

QString LogBox::Text() const
{
    QString all;
    for (const LogBoxLine& line : lines_)
        all += line.text;
    return all;
}

QMimeData* LogBox::createMimeDataFromSelection() const
{
    // What is copied is the text as written, without the joiners that only
    // guide the line breaks.
    QMimeData* data = QPlainTextEdit::createMimeDataFromSelection();
    if (data && data->hasText())
        data->setText(data->text().remove(WordJoiner));
    return data;
}
