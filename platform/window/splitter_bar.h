#pragma once
// The bar between the two boxes. A drag with the left button shows a hatched line where the
// bar would go; the boxes change only on release, and Esc during the drag cancels it.
#include <QWidget>

namespace tormel {

// What the bar moves: the layout it sits in says where a drag may go and takes the upper
// box's height the drag ends at.
class SplitterBarLayout {
public:
    virtual int upperHeight() const = 0;
    // Where a drag that moved by dy from startHeight would leave the bar.
    virtual int dragTarget(int startHeight, int dy) const = 0;
    virtual void finishDrag(int newUpperHeight) = 0;

protected:
    ~SplitterBarLayout() = default;
};

class SplitterBar : public QWidget {
    Q_OBJECT
public:
    explicit SplitterBar(QWidget *parent = nullptr);

    void attach(SplitterBarLayout *layout) { layout_ = layout; }
    bool dragging() const { return line_ != nullptr; }

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void endDrag();

    SplitterBarLayout *layout_ = nullptr;
    QWidget *line_ = nullptr;
    int startGlobalY_ = 0;
    int startHeight_ = 0;
    int target_ = 0;
};

} // namespace tormel
