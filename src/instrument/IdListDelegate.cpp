#include "instrument/IdListDelegate.h"

#include "common/ListCsvFile.h"
#include "instrument/IdLists.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QValidator>

#include <algorithm>

namespace {

constexpr char ValidatorName[] = "IdValidator";

// Keys and pastes into an ID cell. A single typed character that breaks the
// rule is swallowed with a beep, as the key filter always did; a paste keeps
// what the rule allows of it, also with a beep, so nothing else ever reaches
// the cell. A change that adds no refused character passes, so an entry the
// instrument holds with other letters may be shortened or typed over.
class IdValidator : public QValidator {
public:
    using QValidator::QValidator;

    // The text the editor opens with.
    void setStart(const QString& text) { last_ = text; }

    State validate(QString& input, int& pos) const override
    {
        if (IdLists::KeepIdCharacters(input) == input
            || (refused(input) <= refused(last_)
                && input.size() <= std::max<qsizetype>(last_.size(), ListCsvFile::IdWidth))) {
            last_ = input;
            return Acceptable;
        }
        QApplication::beep();
        IdLists::ShowLimit(qobject_cast<QWidget*>(parent()));
        // A typed key (also one replacing a selection) changes the length
        // by at most one: it is refused whole and the text stays.
        if (input.size() <= last_.size() + 1)
            return Invalid;
        input = IdLists::KeepIdCharacters(input);
        pos = std::min<int>(pos, int(input.size()));
        last_ = input;
        return Acceptable;
    }

private:
    static qsizetype refused(const QString& text)
    {
        return std::count_if(text.cbegin(), text.cend(),
                             [](QChar ch) { return IdLists::KeepIdCharacters(QString(ch)).isEmpty(); });
    }

    // The box's text as last accepted (the box shows the new text already
    // while it asks).
    mutable QString last_;
};

// A full ID takes no further character; a character typed over a selection
// replaces it, as in every text box, so an entry opened with its text
// selected (F2, a double click) is typed over at once (editing keys, which
// carry no printable text, always pass).
class FullIdKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyRelease) {
            IdLists::ShowPendingLimit(qobject_cast<QWidget*>(watched));
            return QObject::eventFilter(watched, event);
        }
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<const QKeyEvent*>(event);
        const auto* box = qobject_cast<const QLineEdit*>(watched);
        const QString typed = key->text();
        if (!box || typed.size() != 1 || !typed[0].isPrint()
            || key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)
            || box->text().size() - box->selectedText().size() < ListCsvFile::IdWidth)
            return QObject::eventFilter(watched, event);
        QApplication::beep();
        IdLists::ShowLimit(qobject_cast<QWidget*>(watched));
        return true;
    }
};

} // namespace

QWidget* IdListDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QStringLiteral("IdEditor"));
    box->setAccessibleName(QStringLiteral("ID"));
    box->setToolTip(ListCsvFile::LimitText());
    auto* validator = new IdValidator(box);
    validator->setObjectName(QLatin1String(ValidatorName));
    box->setValidator(validator);
    box->installEventFilter(new FullIdKeyFilter(box));
    connect(box, &QLineEdit::textChanged, this, &IdListDelegate::editTextChanged);
    return box;
}

void IdListDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // The validator measures every change against the text the box opens
    // with, so it must know that text before the box shows it.
    if (auto* validator = editor->findChild<QValidator*>(QLatin1String(ValidatorName)))
        static_cast<IdValidator*>(validator)->setStart(index.data(Qt::EditRole).toString());
    QStyledItemDelegate::setEditorData(editor, index);
}
