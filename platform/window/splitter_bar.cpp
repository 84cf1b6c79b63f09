/*
 * Runs a drag as a small state machine whose state is line_: a press creates the line, moves shift
 * it, and a release or Esc deletes it. The layout supplies the permitted positions through
 * dragTarget and hears of the result only through finishDrag, so attach must come before a drag
 * can start.
 */
#include "platform/window/splitter_bar.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace tormel {

namespace {

class HatchedLine : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QBrush(palette().color(QPalette::WindowText), Qt::Dense4Pattern));
    }
};

} // namespace

SplitterBar::SplitterBar(QWidget *parent)
    : QWidget(parent)
{
    setCursor(Qt::SplitVCursor);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
}

void SplitterBar::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton || !layout_ || dragging())
        return;
    // Global coordinates keep the distance independent of the bar's own position.
    startGlobalY_ = e->globalPosition().toPoint().y();
    startHeight_ = layout_->upperHeight();
    // A movement of 0 still passes through the layout's limits, so a click without a move also
    // ends on a permitted height.
    target_ = layout_->dragTarget(startHeight_, 0);
    // As a child of the bar's parent, the line shares the layout's coordinates, where the upper
    // box starts at 0 and its height is therefore the bar's y.
    line_ = new HatchedLine(parentWidget());
    line_->setObjectName(QStringLiteral("dragLine"));
    line_->setGeometry(0, target_, width(), height());
    line_->show();
    line_->raise();
    // The focus is in some other widget during a drag, so Esc can be seen only from an
    // application-wide filter, kept just for the drag.
    qApp->installEventFilter(this);
}

void SplitterBar::mouseMoveEvent(QMouseEvent *e)
{
    if (!dragging())
        return;
    target_ = layout_->dragTarget(startHeight_, e->globalPosition().toPoint().y() - startGlobalY_);
    line_->move(0, target_);
}

void SplitterBar::mouseReleaseEvent(QMouseEvent *e)
{
    if (!dragging() || e->button() != Qt::LeftButton)
        return;
    const int chosen = target_;
    // The drag ends first, so the line is gone and dragging() is false by the time the layout
    // moves the boxes.
    endDrag();
    layout_->finishDrag(chosen);
}

bool SplitterBar::eventFilter(QObject *, QEvent *event)
{
    // Esc only ends the drag; the key still reaches the focused box, which ignores it.
    if (dragging() && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
        endDrag();
    return false;
}

void SplitterBar::endDrag()
{
    qApp->removeEventFilter(this);
    delete line_;
    line_ = nullptr;
}

} // namespace tormel
