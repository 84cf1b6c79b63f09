/*
 * Shows, raises and activates a window, then does the same for another active modal window, which
 * thus ends on top.
 */
#include "platform/window/window_front.h"

#include <QApplication>
#include <QWidget>

namespace tormel {

void bringToFront(QWidget &window)
{
    // Clearing just this bit lets a maximised window come back maximised.
    if (window.isMinimized())
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != &window) {
        modal->raise();
        modal->activateWindow();
    }
}

} // namespace tormel
