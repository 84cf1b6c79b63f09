#pragma once
// The font chooser of the window's font commands. It holds a font of its own between runs,
// opens on it, and on OK turns the user's raw choice into that font through chosenFont(),
// the one rule both the dialog and the test seam go through.
#include "core/settings/font_spec.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace tormel {

// The character set (script) of Japanese text, as font requests number scripts.
constexpr int SHIFTJIS_CHARSET = 128;

// The chooser's own font: what it opens on and, after OK, what was chosen. It starts as the
// window's form gives it: 9 points at 96 pixels per inch, plain, window-text colour, Shift_JIS.
struct ChooserFont {
    std::string face = "ＭＳ Ｐゴシック";
    std::int32_t pixelHeight = -12; // negative: character height; positive: cell height
    std::uint8_t style = 0;         // fsBold, fsItalic, fsUnderline, fsStrikeOut; bits 4 to 7 kept
    tormel::Color color;
    int charset = SHIFTJIS_CHARSET;
    bool operator==(const ChooserFont &) const = default;
};

// What the user left in the chooser when pressing OK.
struct FontChoice {
    std::string face;
    std::int32_t sizeTenths = 0; // the size in tenths of a point: 105 is 10.5 points
    int weight = 400;            // 100 to 900: 400 normal, 700 bold
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    std::optional<tormel::Color> pickedColor; // none: the colour list was left alone
    int charset = SHIFTJIS_CHARSET;            // the script shown at OK
    bool scriptPicked = false;                // the user picked a script
};

// The chooser's font after OK on choice, for a chooser that opened on opensOn.
ChooserFont chosenFont(const ChooserFont &opensOn, const FontChoice &choice, int pixelsPerInch);

// The size, in tenths of a point, that the chooser shows for a pixel height: whole points when
// they give that height back, else tenths; 0 when the height names no size it offers (the face's
// default height, under 1 point, over 1638 points).
std::int32_t shownSizeTenths(std::int32_t pixelHeight, int pixelsPerInch);

class FontChooser {
public:
    explicit FontChooser(QWidget *owner) : owner_(owner) {}

    ChooserFont &font() { return font_; }

    // Modal to the whole program. True on OK, with font() holding the choice; false on cancel,
    // with font() untouched.
    bool execute();

private:
    QWidget *owner_;
    ChooserFont font_;
};

// When set, answers every chooser in place of the dialog: given the font it opens on, it
// returns the user's choice, or nothing for cancel.
void setFontChooserSeam(std::function<std::optional<FontChoice>(const ChooserFont &opensOn)> seam);

} // namespace tormel
