/*
 * Turns a raw xcb key press into a Qt key with its modifiers. The event is recognised first, its
 * key code is then translated through Xkb, and last the state's bits become Qt flags. Whatever
 * does not match on the way gives an empty result.
 */
#include "platform/boxes/x11_key_press.h"

#include <QGuiApplication>
#include <qguiapplication_platform.h>

// After Qt's headers: the X headers define macros (KeyPress, None, ...) that Qt's names use.
#include <X11/XKBlib.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>

namespace tormel {

namespace {

// Relies on the keysyms of a to z and of F1 to F35 being consecutive, as Qt's own keys are: XK_c
// is XK_a + 2 and so gives Key_A + 2, which is Key_C.
std::optional<Qt::Key> qtKey(KeySym symbol)
{
    if (symbol >= XK_a && symbol <= XK_z)
        return Qt::Key(Qt::Key_A + int(symbol - XK_a));
    if (symbol >= XK_F1 && symbol <= XK_F35)
        return Qt::Key(Qt::Key_F1 + int(symbol - XK_F1));
    if (symbol == XK_Delete)
        return Qt::Key_Delete;
    return std::nullopt;
}

} // namespace

std::optional<QKeyCombination> x11KeyPress(const QByteArray &eventType, void *message)
{
    if (eventType != "xcb_generic_event_t")
        return std::nullopt;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The top bit only marks an event sent by another client, so it is masked off before the type
    // is compared.
    if ((event->response_type & 0x7F) != XCB_KEY_PRESS)
        return std::nullopt;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->display() == nullptr)
        return std::nullopt;
    const auto *press = static_cast<const xcb_key_press_event_t *>(message);
    const unsigned group = (press->state >> 13) & 3; // the XKB group travels in the state's bits 13 and 14
    // Level 0 ignores Shift, so a letter arrives as the lower-case keysym qtKey() looks for; Shift
    // itself is reported in the modifiers.
    const std::optional<Qt::Key> key = qtKey(XkbKeycodeToKeysym(x11->display(), press->detail, group, 0));
    if (!key)
        return std::nullopt;
    Qt::KeyboardModifiers modifiers;
    modifiers.setFlag(Qt::ShiftModifier, press->state & XCB_MOD_MASK_SHIFT);
    modifiers.setFlag(Qt::ControlModifier, press->state & XCB_MOD_MASK_CONTROL);
    modifiers.setFlag(Qt::AltModifier, press->state & XCB_MOD_MASK_1);
    modifiers.setFlag(Qt::MetaModifier, press->state & XCB_MOD_MASK_4);
    return QKeyCombination(modifiers, *key);
}

} // namespace tormel
