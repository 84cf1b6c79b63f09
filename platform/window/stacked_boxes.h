#pragma once
// Lays out the upper box, the splitter bar and the lower box in a container, top to bottom.
// A change of the container's height goes to the upper box, measured from a reference pair
// (the upper box's height and the container's height) taken whenever the upper box's height
// is set by anything else: the stored height at start, or the end of a splitter drag.
#include "platform/window/splitter_bar.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace tormel {

class StackedBoxes : public QObject, public SplitterBarLayout {
    Q_OBJECT
public:
    struct Limits {
        int upperMinHeight = 42;
        int lowerMinHeight = 35;
        int splitterHeight = 3;
        int dragMinSize = 30;     // closest the drag line comes to either edge
    };

    StackedBoxes(QWidget *container, QWidget *upper, SplitterBar *splitter, QWidget *lower, Limits limits);

    // Sets the upper box's height as given, even below its minimum, which then takes effect
    // at the next resize; it becomes the new reference.
    void setUpperHeight(int height);
    int upperHeight() const override { return upperHeight_; }

    // Within the drag limits.
    int dragTarget(int startHeight, int dy) const override;
    void finishDrag(int newUpperHeight) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void relayout();
    void place();
    int containerHeight() const;

    QPointer<QWidget> container_;
    QPointer<QWidget> upper_;
    QPointer<SplitterBar> splitter_;
    QPointer<QWidget> lower_;
    Limits limits_;
    int upperHeight_ = 0;
    int referenceUpper_ = 0;
    int referenceContainer_ = -1;  // -1: taken at the first layout at the container's real size
};

} // namespace tormel
