#pragma once
// Where the window goes at start and what the close writes back: the bounds fitted to the
// screens, the input box's height, the bounds a minimised window had, and the position a
// Wayland compositor does not let us have.
#include "core/settings/window_settings.h"

#include <QObject>
#include <QPoint>
#include <QRect>

#include <optional>

class QWidget;

namespace tormel {

class StackedBoxes;

class WindowPlacement : public QObject {
    Q_OBJECT
public:
    WindowPlacement(QWidget &window, StackedBoxes &boxes);

    // The window's bounds and the input box's height from the settings.
    void apply(const WindowSettings &settings);
    // The same, as the close writes them back.
    void capture(WindowSettings &settings) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget &window_;
    StackedBoxes &boxes_;
    QRect shownBounds_;
    std::optional<QPoint> positionKeptForClose_;
};

} // namespace tormel
