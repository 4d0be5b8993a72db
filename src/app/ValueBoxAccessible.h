#pragma once
// How a screen reader meets a value box (a framed label that shows a value
// under a caption, such as a serial number or a clock): its name is the
// caption, and its value, also given as its description, is the text it
// shows at the moment it is asked. A label named after its caption would
// otherwise say only the caption, never the value.
#include <QAccessibleWidget>

class QLabel;

class ValueBoxAccessible : public QAccessibleWidget {
public:
    explicit ValueBoxAccessible(QLabel* label);

    // Makes the label a value box for screen readers; call it before anything
    // asks for the label's accessible interface.
    static void mark(QLabel* label);

    QString text(QAccessible::Text t) const override;
};
