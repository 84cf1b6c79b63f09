#include "platform/window/focus_cycle.h"

#include <QApplication>
#include <QKeyEvent>

namespace tormel {

namespace {

// +1 for a key that moves forward, -1 backward, 0 for any other key.
int directionOf(const QKeyEvent *key)
{
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (key->key() == Qt::Key_F6) {
        if (modifiers == Qt::NoModifier)
            return +1;
        if (modifiers == Qt::ShiftModifier)
            return -1;
    }
    if (key->key() == Qt::Key_Tab && modifiers == Qt::ControlModifier)
        return +1;
    // X11 reports Ctrl+Shift+Tab as Backtab, some keyboards as Tab with Shift.
    if ((key->key() == Qt::Key_Backtab || key->key() == Qt::Key_Tab)
        && modifiers == (Qt::ControlModifier | Qt::ShiftModifier))
        return -1;
    return 0;
}

} // namespace

FocusCycle::FocusCycle(QObject *parent, const QList<QWidget *> &stops)
    : QObject(parent)
{
    for (QWidget *stop : stops) {
        stops_.append(stop);
        stop->installEventFilter(this);
    }
}

int FocusCycle::currentStop() const
{
    const QWidget *focus = QApplication::focusWidget();
    for (int i = 0; i < stops_.size(); ++i) {
        const QWidget *stop = stops_.at(i);
        if (stop && focus && (focus == stop || stop->isAncestorOf(focus)))
            return i;
    }
    return -1;
}

void FocusCycle::move(int direction)
{
    const int count = int(stops_.size());
    // From outside the parts, forward starts at the first and backward at the last.
    const int from = currentStop() >= 0 ? currentStop() : (direction > 0 ? count - 1 : 0);
    for (int step = 1; step <= count; ++step) {
        const int index = ((from + direction * step) % count + count) % count;
        QWidget *stop = stops_.at(index);
        if (stop && stop->isVisible() && stop->isEnabled()) {
            stop->setFocus(direction > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

// The parts see the keys first: a box would type Ctrl+Tab as a tab, and claims keys before
// the window's shortcuts would.
bool FocusCycle::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        const int direction = directionOf(static_cast<QKeyEvent *>(event));
        if (direction != 0) {
            event->accept();
            if (event->type() == QEvent::KeyPress)
                move(direction);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tormel
