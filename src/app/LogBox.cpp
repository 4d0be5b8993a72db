#include "app/LogBox.h"

#include "app/LogBoxLayout.h"
#include "graph/LongRgb.h"

#include <QTextCharFormat>
#include <QTextCursor>

namespace {

// The document keeps one paragraph per line; CR LF and a lone CR are one
// break each, as the box shows them.
QString shownText(const QString& appended)
{
    QString shown = appended;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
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
