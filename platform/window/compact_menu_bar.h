#pragma once
// A menu bar laid out tightly: items side by side without the style's gaps and margins, so
// that a narrow window still shows every menu rather than hiding the last ones behind the
// bar's » button, where a first-time user never finds them.
class QMenuBar;

namespace tormel {

void layOutTightly(QMenuBar *bar);

} // namespace tormel
