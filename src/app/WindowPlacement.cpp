#include "app/WindowPlacement.h"

#include "app/FontScale.h"
#include "app/UiShared.h"
#include "common/FontSizes.h"

#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace WindowPlacement {

namespace {

// Lives as long as the window it centres.
class CentreOnShow : public QObject {
public:
    explicit CentreOnShow(QWidget* window) : QObject(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Before the dialog's own show handling, which leaves a window that
        // was moved where it is.
        if (event->type() == QEvent::Show && watched == parent())
            centre(static_cast<QWidget*>(watched));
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
    const QScreen* on = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return on ? on->availableGeometry() : QRect(0, 0, 1024, 768);
}

bool frameKnown(const QWidget* window)
{
    return window && window->frameGeometry() != window->geometry();
}

QSize frameExtra(const QWidget* window)
{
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
    return layoutPointSize(setting.Size, FontSizes::Designed, smallestAt, availableArea(window).size());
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
    const QSize outer = frameSize(wantedFrame, smallestFrame, area.size());
    window->resize((outer - frameExtra(window)).expandedTo(QSize(1, 1)));
    window->move(framePosition(outer, area));
}

void centre(QWidget* window)
{
    if (!window)
        return;
    const QSize outer = window->size() + frameExtra(window);
    window->move(framePosition(outer, availableArea(window)));
}

void centreWhenShown(QWidget* window)
{
    if (window)
        new CentreOnShow(window);
}

int execCentred(QDialog& dialog)
{
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    centre(&dialog);
    return dialog.exec();
}

} // namespace WindowPlacement
