#include "app/LogBox.h"

#include "graph/LongRgb.h"

#include <QScrollBar>
#include <QTextCharFormat>
#include <QTextCursor>

LogBox::LogBox(QWidget* parent) : QTextEdit(parent)
{
    setReadOnly(true);
    setAcceptRichText(false);
    setUndoRedoEnabled(false);
    setLineWrapMode(QTextEdit::WidgetWidth);
}

void LogBox::AppendLine(const QString& text, std::uint32_t colour)
{
    const QString appended = text + QStringLiteral("\r\n");
    lines_.append({appended, colour});

    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat format;
    format.setForeground(LongRgb::toQColor(colour));
    // The document keeps one paragraph per line; CR LF and a lone CR are one
    // break each, as the box shows them.
    QString shown = appended;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    cursor.insertText(shown, format);
    setTextCursor(cursor);
    ensureCursorVisible();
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
