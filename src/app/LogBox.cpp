#include "app/LogBox.h"

#include "app/LogBoxLayout.h"
#include "graph/LongRgb.h"

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>

#include <algorithm>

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

// What a screen reader or a braille display meets in the box: Qt's own
// interface of a plain-text view hands over the document, joiners and all,
// and they would be read or shown after every hyphen of an identity. This
// one gives the text as shown, its positions counted without the joiners.
class LogBoxAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit LogBoxAccessible(LogBox* box) : QAccessibleWidget(box, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.multiLine = true;
        state.selectableText = true;
        return state;
    }

    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Value ? box()->ShownText() : QAccessibleWidget::text(t);
    }

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        const QTextCursor cursor = box()->textCursor();
        if (selectionIndex != 0 || !cursor.hasSelection())
            return;
        *startOffset = box()->ShownOffset(cursor.selectionStart());
        *endOffset = box()->ShownOffset(cursor.selectionEnd());
    }
    int selectionCount() const override { return box()->textCursor().hasSelection() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex != 0)
            return;
        QTextCursor cursor = box()->textCursor();
        cursor.clearSelection();
        box()->setTextCursor(cursor);
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex != 0)
            return;
        QTextCursor cursor = box()->textCursor();
        cursor.setPosition(box()->DocumentPosition(startOffset));
        cursor.setPosition(box()->DocumentPosition(endOffset), QTextCursor::KeepAnchor);
        box()->setTextCursor(cursor);
    }

    int cursorPosition() const override { return box()->ShownOffset(box()->textCursor().position()); }
    void setCursorPosition(int position) override
    {
        QTextCursor cursor = box()->textCursor();
        cursor.setPosition(box()->DocumentPosition(position));
        box()->setTextCursor(cursor);
    }

    QString text(int startOffset, int endOffset) const override
    {
        const QString shown = box()->ShownText();
        const qsizetype start = std::clamp<qsizetype>(startOffset, 0, shown.size());
        const qsizetype end = std::clamp<qsizetype>(endOffset, start, shown.size());
        return shown.mid(start, end - start);
    }
    int characterCount() const override { return int(box()->ShownText().size()); }

    QRect characterRect(int offset) const override
    {
        if (offset < 0 || offset >= characterCount())
            return {};
        // From the character to the next one shown: a joiner after it has
        // no width, and the next one may stand on the following line.
        QTextCursor at(box()->document());
        at.setPosition(box()->DocumentPosition(offset));
        QTextCursor next(box()->document());
        next.setPosition(box()->DocumentPosition(offset + 1));
        QRect rect = box()->cursorRect(at);
        const QRect following = box()->cursorRect(next);
        if (following.top() == rect.top() && following.left() > rect.left())
            rect.setRight(following.left() - 1);
        else
            rect.setWidth(QFontMetrics(box()->font()).averageCharWidth());
        return QRect(box()->viewport()->mapToGlobal(rect.topLeft()), rect.size());
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        const QPoint local = box()->viewport()->mapFromGlobal(point);
        if (!box()->viewport()->rect().contains(local))
            return -1;
        return box()->ShownOffset(box()->cursorForPosition(local).position());
    }
    void scrollToSubstring(int startIndex, int) override
    {
        // The caret goes to the start and the view follows it, as a click
        // there would.
        setCursorPosition(startIndex);
        box()->ensureCursorVisible();
    }

    // The colour of the line at the offset (it says what kind of line it
    // is), over the run of characters that share it.
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = -1;
        if (offset < 0 || offset >= characterCount())
            return {};
        const int position = box()->DocumentPosition(offset);
        const QTextBlock block = box()->document()->findBlock(position);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.contains(position))
                continue;
            *startOffset = box()->ShownOffset(fragment.position());
            *endOffset = box()->ShownOffset(fragment.position() + fragment.length());
            const QColor colour = fragment.charFormat().foreground().color();
            return QStringLiteral("foreground-color:rgb(%1,%2,%3);")
                .arg(colour.red())
                .arg(colour.green())
                .arg(colour.blue());
        }
        // A line's end belongs to no fragment: a run of its own.
        *startOffset = offset;
        *endOffset = offset + 1;
        return {};
    }

private:
    LogBox* box() const { return static_cast<LogBox*>(widget()); }
};

QAccessibleInterface* logBoxFactory(const QString&, QObject* object)
{
    auto* box = qobject_cast<LogBox*>(object);
    return box ? new LogBoxAccessible(box) : nullptr;
}

} // namespace

LogBox::LogBox(QWidget* parent) : QPlainTextEdit(parent)
{
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(logBoxFactory);
        return true;
    }();
    (void)accessibleInstalled;
    document()->setDocumentLayout(new LogBoxLayout(document()));
    connect(document(), &QTextDocument::contentsChanged, this, [this] { shownValid_ = false; });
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

void LogBox::refreshShown() const
{
    if (shownValid_)
        return;
    // From the document itself, whatever changed it; its plain text has one
    // character for each of its positions.
    const QString document = toPlainText();
    shown_.clear();
    shown_.reserve(document.size());
    joiners_.clear();
    for (qsizetype i = 0; i < document.size(); ++i) {
        if (document[i] == WordJoiner)
            joiners_.push_back(int(i));
        else
            shown_ += document[i];
    }
    shownValid_ = true;
}

QString LogBox::ShownText() const
{
    refreshShown();
    return shown_;
}

int LogBox::ShownOffset(int documentPosition) const
{
    refreshShown();
    const auto before = std::lower_bound(joiners_.begin(), joiners_.end(), documentPosition);
    return documentPosition - int(before - joiners_.begin());
}

int LogBox::DocumentPosition(int shownOffset) const
{
    refreshShown();
    // The k-th joiner has joiners_[k] - k shown characters before it: the
    // offset lies after every joiner with no more than it before.
    const int offset = std::clamp(shownOffset, 0, int(shown_.size()));
    int low = 0;
    int high = int(joiners_.size());
    while (low < high) {
        const int middle = (low + high) / 2;
        if (joiners_[size_t(middle)] - middle <= offset)
            low = middle + 1;
        else
            high = middle;
    }
    return offset + low;
}
