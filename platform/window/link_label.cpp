/*
 * Joins two ways of pressing a link into one signal: key presses reach keyPressEvent, and
 * assistive technology reaches doAction through an accessible interface, both ending in
 * activated(). Qt obtains that interface from a factory that the first label registers for the
 * whole process.
 */
#include "platform/window/link_label.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

#include <mutex>

namespace tormel {

namespace {

class AccessibleLink : public QAccessibleWidget {
public:
    explicit AccessibleLink(LinkLabel *label)
        : QAccessibleWidget(label, QAccessible::Link)
    {
    }

    // A name set explicitly with setAccessibleName wins; the label's text stands in only when
    // there is none.
    QString text(QAccessible::Text kind) const override
    {
        const auto *label = static_cast<const LinkLabel *>(widget());
        if (kind == QAccessible::Name && label->accessibleName().isEmpty())
            return label->text();
        return QAccessibleWidget::text(kind);
    }

    // Press is the sole action offered, and doAction ignores other names.
    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString &action) override
    {
        if (action == pressAction())
            emit static_cast<LinkLabel *>(widget())->activated();
    }
};

// Qt asks installed factories by class name; nullptr tells it that this one does not handle the
// class.
QAccessibleInterface *accessibleLinkFor(const QString &className, QObject *object)
{
    if (className == QLatin1String(LinkLabel::staticMetaObject.className()))
        return new AccessibleLink(static_cast<LinkLabel *>(object));
    return nullptr;
}

} // namespace

LinkLabel::LinkLabel(QWidget *parent)
    : QLabel(parent)
{
    static std::once_flag factoryInstalled;
    std::call_once(factoryInstalled, [] { QAccessible::installFactory(accessibleLinkFor); });
    // Tab focus only: a mouse click does not move the focus here.
    setFocusPolicy(Qt::TabFocus);
}

void LinkLabel::keyPressEvent(QKeyEvent *event)
{
    // The keypad's Enter carries KeypadModifier, so that bit is masked out; with Ctrl, Shift or
    // Alt held the key goes on to QLabel.
    const bool plain = !(event->modifiers() & ~Qt::KeypadModifier);
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        emit activated();
        event->accept();
        return;
    }
    QLabel::keyPressEvent(event);
}

// A focused link shows the style's focus frame around its text, as a focused button does.
void LinkLabel::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    QStylePainter painter(this);
    QStyleOptionFocusRect frame;
    frame.initFrom(this);
    // initFrom leaves this field unset; it tells the style which colour the frame has to stand out
    // against.
    frame.backgroundColor = palette().color(backgroundRole());
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, frame);
}

} // namespace tormel
