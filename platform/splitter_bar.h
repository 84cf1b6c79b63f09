#pragma once
// The bar between the two boxes. A drag with the left button shows a hatched line where the
// bar would go; the boxes change only on release, and Esc during the drag cancels it.
#include <QPointer>
#include <QWidget>

namespace tormel {

class StackedBoxes;

class SplitterBar : public QWidget {
    Q_OBJECT
public:
    explicit SplitterBar(QWidget *parent = nullptr);

    void attach(StackedBoxes *boxes) { boxes_ = boxes; }
    bool dragging() const { return line_ != nullptr; }

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void endDrag();

    StackedBoxes *boxes_ = nullptr;
    QWidget *line_ = nullptr;
    int startGlobalY_ = 0;
    int startHeight_ = 0;
    int target_ = 0;
};

} // namespace tormel
