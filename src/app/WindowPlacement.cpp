#include "app/WindowPlacement.h"

#include "app/FontScale.h"
#include "app/UiShared.h"
#include "common/FontSizes.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace WindowPlacement {

namespace {

// Centres a window not yet shown again as it shows: its frame is known from
// then on, and a dialog may size itself only then. Lives as long as the window.
class CentreOnShow : public QObject {
public:
    explicit CentreOnShow(QWidget* window) : QObject(window)
    {
        setObjectName(QStringLiteral("CentreOnShow"));
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Before the dialog's own show handling, which leaves a window that
        // was moved where it is.
        if (event->type() == QEvent::Show && watched == parent())
            place(static_cast<QWidget*>(watched));
        return false;
    }
};

bool fits(QSize frame, QSize available)
{
    return frame.width() <= available.width() && frame.height() <= available.height();
}

// Inside [first, first + room - length], or at `first` where the length does
// not fit the room.
int clampedStart(int start, int length, int first, int room)
{
    return std::max(first, std::min(start, first + room - length));
}

} // namespace

QPoint framePosition(QSize frameSize, const QRect& available)
{
    const int left = available.x() + (available.width() - frameSize.width()) / 2;
    const int top = available.y() + (available.height() - frameSize.height()) / 2;
    return {clampedStart(left, frameSize.width(), available.x(), available.width()),
            clampedStart(top, frameSize.height(), available.y(), available.height())};
}

QSize frameSize(QSize wanted, QSize smallest, QSize available)
{
    const QSize limited = wanted.boundedTo(available);
    return limited.expandedTo(smallest);
}

double layoutPointSize(double wanted, double designed, const std::function<QSize(double)>& smallestFrameAt,
                       QSize available)
{
    if (!std::isfinite(wanted) || wanted <= designed)
        return wanted;
    if (fits(smallestFrameAt(wanted), available))
        return wanted;
    // Whole sizes below the wanted one, as the font dialog offers them.
    for (double points = std::ceil(wanted) - 1; points > designed; --points) {
        if (fits(smallestFrameAt(points), available))
            return points;
    }
    return designed;
}

QRect availableArea(const QWidget* window)
{
    // A window not yet made opens on its owner's screen.
    while (window && !window->windowHandle() && window->parentWidget())
        window = window->parentWidget()->window();
    const QScreen* on = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return on ? on->availableGeometry() : QRect(0, 0, 1024, 768);
}

bool frameKnown(const QWidget* window)
{
    // By a frame that adds to the window's size: a window not yet shown may
    // tell a frame geometry of its own that does not.
    if (!window)
        return false;
    const QSize extra = window->frameGeometry().size() - window->geometry().size();
    return extra.width() >= 0 && extra.height() >= 0 && (extra.width() > 0 || extra.height() > 0);
}

QSize frameExtra(const QWidget* window)
{
    if (!window || !window->isWindow() || window->windowFlags().testFlag(Qt::FramelessWindowHint))
        return {};
    if (frameKnown(window))
        return (window->frameGeometry().size() - window->geometry().size()).expandedTo(QSize(0, 0));
    return {UnknownFrame.left() + UnknownFrame.right(), UnknownFrame.top() + UnknownFrame.bottom()};
}

QSize frameOf(const QWidget* window, QSizeF twips, TwipSize kind, double scale)
{
    const double tx = UiShared::screenTwipsPerPixel(window ? window->logicalDpiX() : 96) / scale;
    const double ty = UiShared::screenTwipsPerPixel(window ? window->logicalDpiY() : 96) / scale;
    const QSize pixels(int(std::lround(twips.width() / tx)), int(std::lround(twips.height() / ty)));
    if (kind == TwipSize::Outer && frameKnown(window))
        return pixels;
    return pixels + frameExtra(window);
}

double layoutPointSize(const QWidget* window, const FontSetting& setting, const SmallestFrame& smallestFrameAt)
{
    const QFont base = window ? window->font() : QFont();
    const auto smallestAt = [&](double points) {
        FontSetting sized = setting;
        sized.Size = float(points);
        return smallestFrameAt(UiShared::settingsFont(sized, base));
    };
    // A size past the largest the windows take stays the operator's setting
    // (the file keeps it); the windows draw at the largest.
    const double wanted =
        std::isfinite(setting.Size) ? std::min(double(setting.Size), double(FontSizes::Largest)) : double(setting.Size);
    return layoutPointSize(wanted, FontSizes::Designed, smallestAt, availableArea(window).size());
}

FontSetting layoutFont(const QWidget* window, const FontSetting& setting, const SmallestFrame& smallestFrameAt)
{
    FontSetting shown = setting;
    shown.Size = float(layoutPointSize(window, setting, smallestFrameAt));
    return shown;
}

FontSetting layoutFont(const QWidget* window, const FontSetting& setting, QSizeF smallest, TwipSize kind)
{
    return layoutFont(window, setting, [window, smallest, kind](const QFont& font) {
        return frameOf(window, smallest, kind, FontScale::of(font));
    });
}

void place(QWidget* window, QSize wantedFrame, QSize smallestFrame)
{
    if (!window)
        return;
    const QRect area = availableArea(window);
    const QSize extra = frameExtra(window);
    if (!wantedFrame.isValid()) {
        window->move(framePosition(window->size() + extra, area));
        if (!window->isVisible()
            && !window->findChild<CentreOnShow*>(QStringLiteral("CentreOnShow"), Qt::FindDirectChildrenOnly))
            new CentreOnShow(window);
        return;
    }
    const QSize outer = frameSize(wantedFrame, smallestFrame, area.size());
    window->resize((outer - extra).expandedTo(QSize(1, 1)));
    window->move(framePosition(outer, area));
}

} // namespace WindowPlacement
