/*
 * Moves fonts between text boxes, the font chooser and the settings record. Each route into a box
 * ends in boxFontFrom(), which turns whole points into a pixel height for the present screen;
 * sizeOf() is the way back. chooseFontFor() loads the box's font into the chooser before running
 * it, while chooseFontForBoth() runs it as it stands and copies one result twice.
 */
#include "platform/fonts/box_font_copy.h"

#include "core/settings/font_size.h"
#include "platform/fonts/box_font.h"
#include "platform/boxes/text_box.h"

namespace tormel {

namespace {

BoxFont boxFontFrom(const std::string &name, std::int32_t size, std::uint8_t style, Color color)
{
    return {name, pixelHeightFromSize(size, screenPixelsPerInch()), style, color};
}

std::int32_t sizeOf(std::int32_t pixelHeight)
{
    return sizeFromPixelHeight(pixelHeight, screenPixelsPerInch());
}

} // namespace

void chooseFontFor(TextBox &box, FontChooser &chooser)
{
    const BoxFont &current = box.boxFont();
    ChooserFont &opensOn = chooser.font();
    opensOn.face = current.name;
    opensOn.pixelHeight = pixelHeightFromSize(sizeOf(current.pixelHeight), screenPixelsPerInch());
    opensOn.style = current.style;
    opensOn.color = current.color;
    if (chooser.execute())
        setChosenFont(box, chooser.font());
}

void setChosenFont(TextBox &box, const ChooserFont &chosen)
{
    // A chosen height of -14 at 96 pixels per inch is 10.5 points, so it becomes a whole size here
    // and the box gets that size's height.
    box.setBoxFont(boxFontFrom(chosen.face, sizeOf(chosen.pixelHeight), chosen.style, chosen.color));
}

void chooseFontForBoth(TextBox &first, TextBox &second, FontChooser &chooser)
{
    if (!chooser.execute())
        return;
    setChosenFont(first, chooser.font());
    setChosenFont(second, chooser.font());
}

void resetFontOf(TextBox &box)
{
    box.setBoxFont(boxFontFrom(std::string(defaultBoxFont.name), defaultBoxFont.size, 0, clBlack));
}

void setSettingsFont(TextBox &box, const FontSpec &font)
{
    box.setBoxFont(boxFontFrom(font.Name, font.Size, font.Style, box.boxFont().color));
}

FontSpec settingsFontOf(const TextBox &box)
{
    const BoxFont &font = box.boxFont();
    return {font.name, sizeOf(font.pixelHeight), font.style, font.color};
}

} // namespace tormel
