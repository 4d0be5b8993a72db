#pragma once
// Positions and sizes of controls in twips, kept as the layout computed them
// so that rules which build on other controls' places add no pixel rounding.
// Every control that a layout places is registered with its design place;
// moving it stores the new twip values and puts the widget at the nearest
// pixels of its screen.
#include <QHash>

#include <cmath>
#include <optional>

class QWidget;

struct TwipRect {
    double Left = 0;
    double Top = 0;
    double Width = 0;
    double Height = 0;

    double Right() const { return Left + Width; }
    double Bottom() const { return Top + Height; }
};

class TwipGeometry {
public:
    // A value not given leaves that side as it is, like an empty argument of
    // a move.
    using Value = std::optional<double>;

    // The pixel scale comes from the widget's screen at each placement.
    TwipGeometry() = default;

    // Registers the control at its design place.
    void place(QWidget* widget, double left, double top, double width, double height);
    void move(QWidget* widget, Value left, Value top = std::nullopt, Value width = std::nullopt,
              Value height = std::nullopt);
    // Centres the control inside its container's twip size, with an extra
    // offset added to the top.
    void centreIn(QWidget* widget, const TwipRect& container, double topOffset = 0);

    // The stored place; a control never registered reads its pixel geometry.
    TwipRect rect(const QWidget* widget) const;
    double Left(const QWidget* w) const { return rect(w).Left; }
    double Top(const QWidget* w) const { return rect(w).Top; }
    double Width(const QWidget* w) const { return rect(w).Width; }
    double Height(const QWidget* w) const { return rect(w).Height; }

    // Re-applies every stored place, after the screen's scale changed.
    void applyAll();

private:
    void apply(QWidget* widget, const TwipRect& r) const;

    // The controls live as long as the window that owns this geometry.
    QHash<QWidget*, TwipRect> rects_;
};
