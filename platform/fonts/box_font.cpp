/*
 * Turns a stored box font into a QFont for the screen: the face goes through a table of
 * substitutes, and the height, negative for characters and positive for whole cells, becomes
 * points at the given resolution. A separate helper cuts face names to a byte limit.
 */
#include "platform/fonts/box_font.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

#include <cmath>
#include <map>

namespace tormel {

namespace {

// The longest face name a font request holds, in bytes.
constexpr std::size_t faceNameLimit = 31;

bool isContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

QString realFaceFor(const std::string &name)
{
    static const std::map<std::string, QString> substitutes = {
        {"FixedSys", QStringLiteral("IPAGothic")},
        {"ＭＳ Ｐゴシック", QStringLiteral("IPAPGothic")},
        {"ＭＳ Ｐ明朝", QStringLiteral("IPAPMincho")},
        {"ＭＳ ゴシック", QStringLiteral("IPAGothic")},
        {"ＭＳ 明朝", QStringLiteral("IPAMincho")},
    };
    for (const auto &[original, substitute] : substitutes) {
        if (QString::fromStdString(original).compare(QString::fromStdString(name), Qt::CaseInsensitive) == 0)
            return substitute;
    }
    return QString::fromStdString(name);
}

std::string effectiveFaceName(const std::string &name)
{
    if (name.size() <= faceNameLimit)
        return name;
    // With three-byte characters byte 31 falls inside the eleventh, so the cut moves back to 30
    // and keeps ten whole ones.
    std::size_t cut = faceNameLimit;
    // A cut inside a UTF-8 character would leave a name no font has.
    while (cut > 0 && isContinuationByte(name[cut]))
        --cut;
    return name.substr(0, cut);
}

int screenPixelsPerInch()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? qRound(screen->logicalDotsPerInchY()) : 96;
}

QFont screenFontFor(const BoxFont &font, int pixelsPerInch)
{
    QFont screenFont(realFaceFor(font.name));
    screenFont.setStyleHint(QFont::TypeWriter, QFont::PreferDefault);
    double pixels = 0;
    if (font.pixelHeight < 0) {
        pixels = -double(font.pixelHeight);
    } else if (font.pixelHeight > 0) {
        // A cell height includes the leading: scale the character height to fit it.
        QFont probe = screenFont;
        probe.setPixelSize(font.pixelHeight);
        const int cell = QFontMetrics(probe).height();
        // If a font set to 16 pixels has a cell of 20, the size becomes 16 * 16 / 20 = 12.8
        // pixels, whose cell is about 16.
        pixels = cell > 0 ? double(font.pixelHeight) * font.pixelHeight / cell : font.pixelHeight;
    }
    // At 96 pixels per inch 12.8 pixels are 9.6 points. A height of 0 sets no size and leaves Qt's
    // default.
    if (pixels > 0)
        screenFont.setPointSizeF(std::max(1.0, pixels * 72.0 / std::max(1, pixelsPerInch)));
    screenFont.setBold(font.style & fsBold);
    screenFont.setItalic(font.style & fsItalic);
    screenFont.setUnderline(font.style & fsUnderline);
    screenFont.setStrikeOut(font.style & fsStrikeOut);
    return screenFont;
}

} // namespace tormel
