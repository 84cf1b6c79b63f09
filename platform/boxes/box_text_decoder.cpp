/*
 * Turns UTF-8 bytes into UTF-16 text one character at a time, and separately lists where
 * noncharacters begin. boxText() asks characterLength() how far each character reaches: length 1
 * on a byte of 0x80 or above yields U+FFFD, a longer one goes through codePoint(). Both public
 * functions rely on isNoncharacter(), whose callers must have checked the lead byte first.
 */
#include "platform/boxes/box_text_decoder.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tormel {

namespace {

bool isNoncharacter(std::string_view sequence)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(sequence[i]); };
    if (sequence.size() == 3)
        return byte(0) == 0xEF && ((byte(1) == 0xBF && byte(2) >= 0xBE) || (byte(1) == 0xB7 && byte(2) >= 0x90 && byte(2) <= 0xAF));
    // In four bytes, F0 9F BF BE is U+1FFFE: the low nibble F, the BF and the final BE supply its
    // trailing FFFE.
    return (byte(1) & 0x0F) == 0x0F && byte(2) == 0xBF && byte(3) >= 0xBE;
}

// The length of the character at the start of bytes as the editor counts it: the length of
// a well-formed sequence, or 1 for a byte that stands alone.
std::size_t characterLength(std::string_view bytes)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(0);
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 1;
    if (length == 1 || length > bytes.size())
        return 1;
    for (std::size_t i = 1; i < length; ++i) {
        if (!isContinuationByte(bytes[i]))
            return 1;
    }
    // The lead and second byte settle all three cases: F4 90 would already start at U+110000.
    const unsigned char second = byte(1);
    const bool overlong = (lead == 0xE0 && second < 0xA0) || (lead == 0xF0 && second < 0x90);
    const bool surrogate = lead == 0xED && second >= 0xA0;
    const bool beyondUnicode = lead == 0xF4 && second >= 0x90;
    // The length test comes first because isNoncharacter() would read past the end of a two-byte
    // sequence.
    if (overlong || surrogate || beyondUnicode || (length > 2 && isNoncharacter(bytes.substr(0, length))))
        return 1;
    return length;
}

char32_t codePoint(std::string_view sequence)
{
    // Indexed by sequence length, so it must be 2 to 4. E2 82 AC gives 0x2, then 0x82, then
    // 0x20AC.
    static constexpr unsigned char leadBits[] = {0, 0, 0x1F, 0x0F, 0x07};
    char32_t value = static_cast<unsigned char>(sequence[0]) & leadBits[sequence.size()];
    for (std::size_t i = 1; i < sequence.size(); ++i)
        value = (value << 6) | (static_cast<unsigned char>(sequence[i]) & 0x3F);
    return value;
}

} // namespace

std::vector<std::size_t> noncharacterPositions(std::string_view bytes)
{
    std::vector<std::size_t> positions;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
#if defined(__SSE2__)
        // Sixteen bytes at a time while none of them is 0xEF or above, as in most text.
        if (i % 16 == 0) {
            while (i + 16 <= bytes.size()) {
                const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes.data() + i));
                // SSE2 has no unsigned byte comparison; a byte equals its maximum with 0xEF
                // exactly when it is 0xEF or above.
                const __m128i high = _mm_cmpeq_epi8(_mm_max_epu8(block, _mm_set1_epi8(char(0xEF))), block);
                // Leaves i at the block's start: the loop below checks these bytes singly and
                // tries blocks again at the next multiple of 16.
                if (_mm_movemask_epi8(high) != 0)
                    break;
                i += 16;
            }
            // The skip can end exactly at the end of the bytes, where bytes[i] would be out of
            // range.
            if (i >= bytes.size())
                break;
        }
#endif
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0xEF || lead > 0xF4)
            continue;
        const std::size_t length = lead == 0xEF ? 3 : 4;
        // Four bytes count as one noncharacter there even when overlong or beyond U+10FFFF.
        if (i + length <= bytes.size() && isContinuationByte(bytes[i + 1]) && isNoncharacter(bytes.substr(i, length)))
            positions.push_back(i);
    }
    return positions;
}

QString boxText(std::string_view bytes)
{
    QString text;
    // Enough for any input: no character takes more UTF-16 units than it has bytes.
    text.reserve(static_cast<qsizetype>(bytes.size()));
    std::size_t i = 0;
    while (i < bytes.size()) {
        const unsigned char byte = static_cast<unsigned char>(bytes[i]);
        if (byte < 0x80) {
            text.append(QChar(static_cast<char16_t>(byte)));
            ++i;
            continue;
        }
        const std::size_t length = characterLength(bytes.substr(i));
        if (length == 1) {
            text.append(QChar::ReplacementCharacter);
            ++i;
            continue;
        }
        const char32_t value = codePoint(bytes.substr(i, length));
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
