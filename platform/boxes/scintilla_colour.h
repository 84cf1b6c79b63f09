#pragma once
// A colour as Scintilla takes it: red in the low byte, then green, then blue.
#include <QColor>

namespace tormel {

inline long bgr(const QColor &colour)
{
    return colour.red() | (colour.green() << 8) | (colour.blue() << 16);
}

} // namespace tormel
