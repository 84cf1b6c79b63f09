#pragma once
// A label that is a link for the keyboard and for assistive technology too: Tab reaches it,
// Enter or Space presses it, and a screen reader sees a link it can press. The mouse is
// left to whoever watches the label's events.
#include <QLabel>

namespace tormel {

class LinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit LinkLabel(QWidget *parent = nullptr);

signals:
    // The link was pressed from the keyboard or by assistive technology.
    void activated();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tormel
