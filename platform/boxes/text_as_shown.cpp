/*
 * Decodes UTF-8 to a QString, giving U+FFFD for each byte that starts no accepted sequence.
 * textAsShown() advances by the length sequenceLength() reports, or by one byte when that is 0, so
 * every pass consumes input and the loop ends. codePoint() does no checks itself and depends on
 * that length.
 */
#include "platform/boxes/text_as_shown.h"

namespace tormel {

namespace {

// The length of the well-formed sequence at the start of bytes, or 0 when its first byte
// is a character of its own. The same rules as the editor's: noncharacters such as U+FFFE
// count as whole sequences there too.
std::size_t sequenceLength(std::string_view bytes)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(0);
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 0;
    // A sequence cut short by the end of the bytes is refused before its missing bytes are read.
    if (length == 0 || length > bytes.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if (!isContinuationByte(bytes[i]))
            return 0;
    }
    const unsigned char second = byte(1);
    // C0 and C1 already fail the lead test, so among accepted leads only E0 and F0 can open an
    // overlong form.
    const bool overlong = (lead == 0xE0 && second < 0xA0) || (lead == 0xF0 && second < 0x90);
    const bool surrogate = lead == 0xED && second >= 0xA0;
    const bool beyondUnicode = lead == 0xF4 && second >= 0x90;
    return overlong || surrogate || beyondUnicode ? 0 : length;
}

char32_t codePoint(std::string_view sequence)
{
    // Masks off the length marker of the lead byte; entries 0 and 1 are unused, as ASCII never
    // gets here.
    static constexpr unsigned char leadBits[] = {0, 0, 0x1F, 0x0F, 0x07};
    char32_t value = static_cast<unsigned char>(sequence[0]) & leadBits[sequence.size()];
    for (std::size_t i = 1; i < sequence.size(); ++i)
        value = (value << 6) | (static_cast<unsigned char>(sequence[i]) & 0x3F);
    return value;
}

} // namespace

QString textAsShown(std::string_view bytes)
{
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    std::size_t i = 0;
    while (i < bytes.size()) {
        const unsigned char byte = static_cast<unsigned char>(bytes[i]);
        if (byte < 0x80) {
            text.append(QChar(static_cast<char16_t>(byte)));
            ++i;
            continue;
        }
        const std::size_t length = sequenceLength(bytes.substr(i));
        if (length == 0) {
            // Only one byte is given up, so what follows is still decoded: E2 41 becomes U+FFFD
            // and then A.
            text.append(QChar::ReplacementCharacter);
            ++i;
            continue;
        }
        const char32_t value = codePoint(bytes.substr(i, length));
        // U+1F600 becomes the pair D83D DE00: two units from four bytes, still within the
        // reservation.
        if (QChar::requiresSurrogates(value)) {
            text.append(QChar::highSurrogate(value));
            text.append(QChar::lowSurrogate(value));
        } else {
            text.append(QChar(static_cast<char16_t>(value)));
        }
        i += length;
    }
    return text;
}

} // namespace tormel
