#pragma once
// The colours the program itself picks (a box's font colour, the about box's warning and
// link), kept readable on light and dark desktop themes. Only the drawing changes: the
// chosen colour is kept.
#include <QColor>

class QPalette;

namespace tormel {

// True when the palette draws light text on dark windows.
bool isDarkPalette(const QPalette &palette);

// The colour a box's text is drawn in: the chosen one, unless the palette is dark and the
// chosen colour stands out from the box's base by less than 4.5:1; then the palette's text
// colour. On a light palette a colour the user picked is drawn as picked.
QColor readableTextColour(const QColor &chosen, const QPalette &palette);

// The wanted colour, or the closest one of its hue that stands out from the background by
// at least 4.5:1.
QColor readableOn(const QColor &wanted, const QColor &background);

} // namespace tormel
