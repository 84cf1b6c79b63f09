#pragma once
// The program's icon. The drawn pictures (16, 32 and 48 pixels) are used where a screen
// shows them pixel for pixel; everywhere else the scalable picture is drawn at the size the
// screen needs, so the icon is sharp at any scale.
#include <QIcon>
#include <QPixmap>

namespace tormel {

QIcon programIcon();

// The icon at size x size logical pixels for a screen of this pixel ratio.
QPixmap programIconPixmap(int size, qreal devicePixelRatio);

} // namespace tormel
