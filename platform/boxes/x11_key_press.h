#pragma once
// The key of a key press as the X server sends it, named the way Qt names keys, for code
// that must see a key before Qt hands it to the input method.
#include <QByteArray>
#include <QKeyCombination>

#include <optional>

namespace tormel {

// The key and modifiers of an X key press given to a native event filter; nothing for any
// other event, another platform, or a key other than a letter, a function key or Delete
// (the keys the menu's shortcuts use). The key is the one the keyboard's first level
// shows, as in Qt's shortcuts (Ctrl+N, Shift+Del).
std::optional<QKeyCombination> x11KeyPress(const QByteArray &eventType, void *message);

} // namespace tormel
