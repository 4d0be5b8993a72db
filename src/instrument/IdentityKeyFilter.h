#pragma once
// The key filter of the option page's identity boxes: letters, digits,
// blank, "*" and "-" only, capitals only, at most the field's width. A
// refused key beeps and shows the limit at the box. Pasted text goes
// through the same rule, and a paste cut shows it too.
#include <QObject>
#include <QString>

class QLineEdit;

class IdentityKeyFilter : public QObject {
    Q_OBJECT
public:
    // Filters the box from now on; the filter lives as the box's child.
    static void install(QLineEdit* box, int width);

    // The text an identity box keeps of what was typed or pasted: allowed
    // characters only, letters in capitals, cut to the width.
    static QString Cleaned(const QString& text, int width);
    // Whether a typed character is taken by a box that holds `length`
    // characters.
    static bool Accepts(QChar typed, int length, int width);
    // What a box of `width` characters takes, in the operator's language:
    // the box's tooltip, and shown at the box when a key is refused or a
    // paste cut.
    static QString LimitText(int width);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    IdentityKeyFilter(QLineEdit* box, int width);
    static void showLimit(QLineEdit* box, int width);
    int width_;
};
