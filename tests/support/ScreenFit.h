#pragma once
// Whether an operator can reach a window on the screen it opens on: its whole
// frame (with the frame the placement reckons with) lies on the screen's
// available area, centred on it, and every control named lies inside both
// the window and that area.
//
//   screenfit::Owner owner(screenfit::Screen(1366, 768));
//   frmPassword dialog(&owner);
//   dialog.show();
//   EXPECT_EQ(screenfit::Report(&dialog, {dialog.cmdPass[0]}), "");
//
// The test platform's screens (tests/fixtures/offscreen-screens.json): the
// 1280 x 1024 reference screen, a 1366 x 768 and a 1280 x 800 one.
#include "app/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cstdlib>
#include <string>
#include <vector>

namespace screenfit {

struct ScreenSize {
    int width = 0;
    int height = 0;
};

// The small screens an operator's laptop has, and the reference screen.
inline const std::vector<ScreenSize> SmallScreens{{1366, 768}, {1280, 800}};
inline const ScreenSize ReferenceScreen{1280, 1024};

inline QScreen* Screen(ScreenSize size)
{
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->geometry().size() == QSize(size.width, size.height))
            return screen;
    }
    return nullptr;
}

inline std::string Name(ScreenSize size)
{
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

// A window of the program on the screen given, to own the window under test
// as the main window owns the windows it opens: they open on its screen. It
// lies in the top left quarter of the screen, as an operator may have moved
// the main window: what it opens is centred on the screen all the same.
class Owner : public QWidget {
public:
    explicit Owner(QScreen* screen)
    {
        setScreen(screen);
        if (screen) {
            const QRect area = screen->availableGeometry();
            setGeometry(area.x() + 20, area.y() + 40, area.width() / 2, area.height() / 2);
        }
        // The owner's screen is the platform window's.
        winId();
    }
};

inline std::string describe(const QRect& r)
{
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x"
        + std::to_string(r.height());
}

// "" when the window's frame lies inside its screen's available area and is
// centred on it (to a pixel), and each shown control lies inside the window
// and the area; otherwise what lies where.
inline std::string Report(const QWidget* window, const std::vector<const QWidget*>& controls)
{
    std::string report;
    const QRect area = WindowPlacement::availableArea(window);
    const QMargins unknown = WindowPlacement::UnknownFrame;
    const QRect frame =
        WindowPlacement::frameKnown(window) ? window->frameGeometry() : window->geometry().marginsAdded(unknown);
    if (!area.contains(frame))
        report += "frame " + describe(frame) + " outside the area " + describe(area) + "; ";
    else if (std::abs(frame.center().x() - area.center().x()) > 1
             || std::abs(frame.center().y() - area.center().y()) > 1)
        report += "frame " + describe(frame) + " not centred on the area " + describe(area) + "; ";
    const QRect client = window->geometry();
    for (const QWidget* control : controls) {
        if (!control || !control->isVisibleTo(window))
            continue;
        const QRect at(control->mapTo(window, QPoint(0, 0)) + client.topLeft(), control->size());
        if (!client.contains(at) || !area.contains(at))
            report +=
                (control->accessibleName().isEmpty() ? control->objectName() : control->accessibleName()).toStdString()
                + " at " + describe(at) + " outside; ";
    }
    return report;
}

} // namespace screenfit
