#pragma once
// A box's font as the program holds it: the face name as given (a substitute realises it on
// screen), the height in pixels (negative: character height; positive: cell height; 0: the
// face's default), the style byte (bits 4 to 7 kept but meaningless) and the colour.
#include "core/settings/font_spec.h"

#include <QFont>

#include <cstdint>
#include <string>

namespace tormel {

struct BoxFont {
    std::string name;
    std::int32_t pixelHeight = 0;
    std::uint8_t style = 0;
    tormel::Color color;
    bool operator==(const BoxFont &) const = default;
};

// The face a font name is drawn with. Our defaults and settings files name Windows faces
// (FixedSys, the ＭＳ faces) that no Debian system has: those map to the IPA face of the same
// kind; any other name is used as given.
QString realFaceFor(const std::string &name);

// The screen font for a box font, sized in points for the screen's pixels per inch.
QFont screenFontFor(const BoxFont &font, int pixelsPerInch);

// The logical pixels per inch of the screen, vertically.
int screenPixelsPerInch();

// The first bytes of a face name that take effect, cut where a character starts.
std::string effectiveFaceName(const std::string &name);

} // namespace tormel
