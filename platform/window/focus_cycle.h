#pragma once
// The keyboard's way between the parts of a window whose boxes take Tab as text: F6 and
// Ctrl+Tab move the focus to the next part, Shift+F6 and Ctrl+Shift+Tab to the previous
// one, round and round; a part that is hidden is passed over.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace tormel {

class FocusCycle : public QObject {
    Q_OBJECT
public:
    // The parts in their order; each keeps the cycle's keys from its own key bindings.
    FocusCycle(QObject *parent, const QList<QWidget *> &stops);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void move(int direction);
    int currentStop() const;

    QList<QPointer<QWidget>> stops_;
};

} // namespace tormel
