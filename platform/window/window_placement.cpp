#include "platform/window/window_placement.h"

#include "core/settings/window_bounds.h"
#include "platform/window/stacked_boxes.h"
#include "platform/desktop/window_system.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <vector>

namespace tormel {

namespace {

// A settings file from another machine, or a damaged one, may ask for any size anywhere: the
// window gets what the screens can show, and the close writes back what was shown.
Bounds boundsOnTheScreens(const Bounds &wanted)
{
    std::vector<Bounds> screens;
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QRect area = screen->geometry();
        screens.push_back({area.x(), area.y(), area.width(), area.height()});
    }
    return fitToScreens(wanted, screens);
}

} // namespace

WindowPlacement::WindowPlacement(QWidget &window, StackedBoxes &boxes) : QObject(&window), window_(window), boxes_(boxes)
{
    window.installEventFilter(this);
}

void WindowPlacement::apply(const WindowSettings &settings)
{
    // Under a Wayland compositor the window goes where the compositor puts it, and Qt reports
    // a made-up position: the close writes back the one read here, so it is not lost.
    const Bounds bounds = boundsOnTheScreens({settings.Left, settings.Top, settings.Width, settings.Height});
    if (compositorPlacesWindows())
        positionKeptForClose_ = QPoint(settings.Left, settings.Top);
    else
        window_.move(int(bounds.left), int(bounds.top));
    window_.resize(int(bounds.width), int(bounds.height));
    boxes_.setUpperHeight(settings.InputBoxHeight);
}

void WindowPlacement::capture(WindowSettings &settings) const
{
    const QRect bounds = window_.isMinimized() && shownBounds_.isValid() ? shownBounds_
                                                                          : QRect(window_.pos(), window_.size());
    settings.Top = bounds.top();
    settings.Left = bounds.left();
    settings.Width = bounds.width();
    settings.Height = bounds.height();
    if (positionKeptForClose_) {
        settings.Left = positionKeptForClose_->x();
        settings.Top = positionKeptForClose_->y();
    }
    settings.InputBoxHeight = boxes_.upperHeight();
}

// The bounds a minimised window had are the ones it had when it was last shown.
bool WindowPlacement::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == &window_ && (type == QEvent::Move || type == QEvent::Resize || type == QEvent::WindowStateChange)
        && !window_.isMinimized())
        shownBounds_ = QRect(window_.pos(), window_.size());
    return QObject::eventFilter(watched, event);
}

} // namespace tormel
