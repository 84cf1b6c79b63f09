#pragma once
// The colours the program itself picks (a box's font colour, the about box's link), kept
// readable on a dark desktop theme. Only the drawing changes: the chosen colour is kept.
#include <QColor>

class QPalette;

namespace tormel {

// True when the palette draws light text on dark windows.
bool isDarkPalette(const QPalette &palette);

// The colour a box's text is drawn in: the chosen one, unless the palette is dark and the
// chosen colour stands out from the box's base by less than 3:1; then the palette's text colour.
QColor readableTextColour(const QColor &chosen, const QPalette &palette);

} // namespace tormel
