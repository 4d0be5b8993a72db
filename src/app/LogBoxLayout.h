#pragma once
// The layout of the log box's document. The plain-text layout repaints the
// whole view for every change that adds more than one paragraph or ends in a
// paragraph break, which is every line of the log box; for text added at the
// end this layout repaints only the paragraphs from the change on, the rest
// of the view having been moved up by scrolling.
#include <QPlainTextDocumentLayout>

class LogBoxLayout : public QPlainTextDocumentLayout {
public:
    explicit LogBoxLayout(QTextDocument* document);

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

private:
    bool appendedAtEnd(int from, int charsRemoved, int charsAdded) const;
};
