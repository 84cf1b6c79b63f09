#pragma once
// A box's font copied to and from the font chooser and the settings file, field by field:
// name, size, style, colour. The size travels as whole points, never as a pixel height, so a
// choice that is not a whole number of points reaches the box rounded. No copy touches a
// character set: the chooser and the boxes keep their own.
#include "core/settings/font_spec.h"
#include "platform/fonts/font_chooser.h"

namespace tormel {

class TextBox;

// The chooser opens on the box's font; on OK the box takes the choice, on cancel it keeps its
// font and the chooser keeps the box's.
void chooseFontFor(TextBox &box, FontChooser &chooser);
// The box takes the chooser's font.
void setChosenFont(TextBox &box, const ChooserFont &chosen);
// The chooser opens on what it holds (the last font command's font); on OK both boxes take
// the choice.
void chooseFontForBoth(TextBox &first, TextBox &second, FontChooser &chooser);
// The default face and size, plain, in black.
void resetFontOf(TextBox &box);

// Name, size and style from the settings file; the box keeps its colour, which the file does
// not hold.
void setSettingsFont(TextBox &box, const FontSpec &font);
FontSpec settingsFontOf(const TextBox &box);

} // namespace tormel
