/*
 * Builds the icon from two sources, PNG resources for the sizes in drawnSizes and an SVG rendered
 * for the rest. programIcon bundles a fixed set of sizes for Qt to choose from, while
 * programIconPixmap makes a single picture for one screen.
 */
#include "platform/window/program_icon.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <array>
#include <cmath>

namespace tormel {

namespace {

// Each size needs a matching tormel-<size>.png resource, since drawnPicture builds the path from
// it.
constexpr std::array drawnSizes = {16, 32, 48};

QString drawnPicture(int pixels)
{
    return QStringLiteral(":/icons/tormel-%1.png").arg(pixels);
}

bool isDrawnSize(int pixels)
{
    return std::find(drawnSizes.begin(), drawnSizes.end(), pixels) != drawnSizes.end();
}

QImage drawnFrom(QSvgRenderer &scalable, int pixels)
{
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, which would show through wherever the SVG paints
    // nothing.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    scalable.render(&painter);
    return image;
}

QImage drawnFromScalable(int pixels)
{
    QSvgRenderer scalable(QStringLiteral(":/icons/tormel.svg"));
    return drawnFrom(scalable, pixels);
}

} // namespace

QIcon programIcon()
{
    QIcon icon;
    for (const int size : drawnSizes)
        icon.addFile(drawnPicture(size));
    // Task bars and switchers on scaled screens ask for larger ones; the picture is read once.
    QSvgRenderer scalable(QStringLiteral(":/icons/tormel.svg"));
    for (const int size : {64, 96, 128, 256})
        icon.addPixmap(QPixmap::fromImage(drawnFrom(scalable, size)));
    return icon;
}

QPixmap programIconPixmap(int size, qreal devicePixelRatio)
{
    // Size 16 at ratio 2 gives 32, a drawn picture; at ratio 1.5 it gives 24, which is rendered
    // from the SVG.
    const int pixels = int(std::lround(size * devicePixelRatio));
    QPixmap pixmap = isDrawnSize(pixels) ? QPixmap(drawnPicture(pixels)) : QPixmap::fromImage(drawnFromScalable(pixels));
    // Without the ratio, a 32-pixel picture meant for 16 logical pixels would be laid out at 32.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

} // namespace tormel
