/*
 * Decides by luminance and contrast ratio whether a colour can be read on a palette or background,
 * and replaces it where it cannot.
 */
#include "platform/desktop/readable_colours.h"

#include "core/colours/contrast_ratio.h"

#include <QPalette>

namespace tormel {

namespace {

std::uint32_t rgbOf(const QColor &colour)
{
    // Drops the opaque alpha byte that rgb() puts on top: white changes from 0xFFFFFFFF to
    // 0xFFFFFF.
    return std::uint32_t(colour.rgb()) & 0xFFFFFFu;
}

} // namespace

bool isDarkPalette(const QPalette &palette)
{
    return relativeLuminance(rgbOf(palette.color(QPalette::Window)))
           < relativeLuminance(rgbOf(palette.color(QPalette::WindowText)));
}

QColor readableTextColour(const QColor &chosen, const QPalette &palette)
{
    if (isDarkPalette(palette)
        && contrastRatio(rgbOf(chosen), rgbOf(palette.color(QPalette::Base))) < readableTextContrast)
        return palette.color(QPalette::Text);
    return chosen;
}

QColor readableOn(const QColor &wanted, const QColor &background)
{
    // fromRgb() ignores the alpha byte, so the result is opaque although rgbOf() cleared it.
    return QColor::fromRgb(QRgb(withContrast(rgbOf(wanted), rgbOf(background), readableTextContrast)));
}

} // namespace tormel
