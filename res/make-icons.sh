#!/bin/sh
# Renders the icon's 16x16, 32x32 and 48x48 images from tormel.svg, each cut to 16 colours
# with plain on/off transparency, as the icon's images are kept.
# Needs rsvg-convert (librsvg2-bin) and convert (imagemagick).
set -eu
cd "$(dirname "$0")"
for size in 16 32 48; do
    rsvg-convert -w "$size" -h "$size" tormel.svg |
        convert png:- +dither -colors 16 -strip PNG8:"tormel-$size.png"
done
