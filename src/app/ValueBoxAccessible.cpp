/*
 * Labels marked with a dynamic property get their own accessible interface: mark() installs the
 * factory and sets the property, Qt asks the factory when it needs an object's interface, and
 * text() reads the label at each query.
 */
#include "app/ValueBoxAccessible.h"

#include <QLabel>

namespace {

const char* const ValueBoxProperty = "mv4820ValueBox";

QAccessibleInterface* valueBoxFactory(const QString&, QObject* object)
{
    auto* label = qobject_cast<QLabel*>(object);
    // Null leaves the object to Qt's other factories, so unmarked labels keep their usual
    // interface.
    if (!label || !label->property(ValueBoxProperty).toBool())
        return nullptr;
    return new ValueBoxAccessible(label);
}

} // namespace

ValueBoxAccessible::ValueBoxAccessible(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

void ValueBoxAccessible::mark(QLabel* label)
{
    // The static's initialiser runs once, however many labels are marked.
    static const bool installed = [] {
        QAccessible::installFactory(valueBoxFactory);
        return true;
    }();
    (void)installed;
    if (label)
        label->setProperty(ValueBoxProperty, true);
}

QString ValueBoxAccessible::text(QAccessible::Text t) const
{
    const auto* label = static_cast<const QLabel*>(widget());
    const QString shown = label->text();
    switch (t) {
    case QAccessible::Name:
        return label->accessibleName().isEmpty() ? shown : label->accessibleName();
    case QAccessible::Value:
        return shown;
    case QAccessible::Description:
        // A box named after its caption says its value here too, as screen
        // readers that read no value of static text still read this.
        if (!label->accessibleDescription().isEmpty())
            return label->accessibleDescription();
        // Without an accessible name the text is already the name; repeating it here would have it
        // read twice.
        return label->accessibleName().isEmpty() ? QString() : shown;
    default:
        return QAccessibleWidget::text(t);
    }
}
