#pragma once
// Frames drawn as the windows were laid out for: the border's top line runs
// through the middle of the title, which stands a little in from the left
// edge, and the room for the frame's controls starts right below the title.
// The desktop style puts the whole title above the line instead, so the line
// would run through the controls the layouts place just below a title.
#include <QProxyStyle>

class QWidget;

class TitledFrameStyle : public QProxyStyle {
    Q_OBJECT
public:
    // Gives every frame (group box) inside the window this style; the
    // frames' children keep their own.
    static void applyTo(QWidget* window);

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override;

private:
    TitledFrameStyle() = default;
};
