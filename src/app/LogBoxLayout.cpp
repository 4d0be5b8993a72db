#include "app/LogBoxLayout.h"

#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextDocument>

LogBoxLayout::LogBoxLayout(QTextDocument* document) : QPlainTextDocumentLayout(document) {}

bool LogBoxLayout::appendedAtEnd(int from, int charsRemoved, int charsAdded) const
{
    // The final paragraph break of a document is not part of its text.
    return charsRemoved == 0 && charsAdded > 0 && from + charsAdded == document()->characterCount() - 1;
}

void LogBoxLayout::documentChanged(int from, int charsRemoved, int charsAdded)
{
    if (!appendedAtEnd(from, charsRemoved, charsAdded)) {
        QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
        return;
    }
    {
        // The base lays the changed paragraphs out anew; what it would ask
        // to be repainted is replaced below.
        const QSignalBlocker quiet(this);
        QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
    }
    emit documentSizeChanged(documentSize());
    for (QTextBlock block = document()->findBlock(from); block.isValid(); block = block.next())
        emit updateBlock(block);
}
