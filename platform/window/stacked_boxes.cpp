#include "platform/window/stacked_boxes.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>

namespace tormel {

StackedBoxes::StackedBoxes(QWidget *container, QWidget *upper, SplitterBar *splitter, QWidget *lower,
                           Limits limits)
    : QObject(container), container_(container), upper_(upper), splitter_(splitter), lower_(lower),
      limits_(limits), upperHeight_(upper->height())
{
    container->installEventFilter(this);
    splitter->attach(this);
}

int StackedBoxes::containerHeight() const
{
    return container_->height();
}

void StackedBoxes::setUpperHeight(int height)
{
    upperHeight_ = height;
    referenceUpper_ = height;
    referenceContainer_ = container_->isVisible() ? containerHeight() : -1;
    place();
}

int StackedBoxes::dragTarget(int startHeight, int dy) const
{
    const int highest = containerHeight() - limits_.splitterHeight - limits_.dragMinSize;
    return std::max(limits_.dragMinSize, std::min(startHeight + dy, highest));
}

void StackedBoxes::finishDrag(int newUpperHeight)
{
    upperHeight_ = std::max(newUpperHeight, limits_.upperMinHeight);
    referenceUpper_ = upperHeight_;
    referenceContainer_ = containerHeight();
    place();
}

bool StackedBoxes::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == container_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        relayout();
    return QObject::eventFilter(watched, event);
}

void StackedBoxes::relayout()
{
    if (!container_->isVisible()) {
        place();
        return;
    }
    if (referenceContainer_ < 0) {
        referenceContainer_ = containerHeight();
        // A stored height the window cannot hold (a damaged or foreign settings file) would
        // hide the lower box for good, the close writing it back: it is fitted once shown.
        const int tallest = containerHeight() - limits_.splitterHeight - limits_.lowerMinHeight;
        if (referenceUpper_ > tallest)
            referenceUpper_ = upperHeight_ = std::max(tallest, limits_.upperMinHeight);
    }
    const int wanted = referenceUpper_ + containerHeight() - referenceContainer_;
    // The minimum applies only when the box is really resized, so a stored height below it
    // survives until the window's height changes.
    if (wanted != upperHeight_)
        upperHeight_ = std::max(wanted, limits_.upperMinHeight);
    place();
}

void StackedBoxes::place()
{
    const int width = container_->width();
    const int total = containerHeight();
    upper_->setGeometry(0, 0, width, upperHeight_);
    splitter_->setGeometry(0, upperHeight_, width, limits_.splitterHeight);
    const int lowerTop = upperHeight_ + limits_.splitterHeight;
    lower_->setGeometry(0, lowerTop, width, std::max(0, total - lowerTop));
}

} // namespace tormel
