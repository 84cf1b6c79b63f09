#include "core/line_breaks.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace tormel {

std::string adjustLineBreaks(std::string_view text, const CodePage &codePage)
{
    std::string adjusted;
    adjusted.reserve(text.size() + text.size() / 8);
    for (size_t i = 0; i < text.size(); ++i) {
        const char byte = text[i];
        if (codePage.isLeadByte(static_cast<unsigned char>(byte))) {
            adjusted += byte;
            // Its second byte is copied as it is, even a CR or LF. (A NUL copied here or
            // on its own gives the same bytes.)
            if (i + 1 < text.size())
                adjusted += text[++i];
        } else if (byte == '\n') {
            adjusted += "\r\n";
        } else if (byte == '\r') {
            adjusted += "\r\n";
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            adjusted += byte;
        }
    }
    return adjusted;
}

namespace {

// The CR and LF bytes of a word: the high bit of each such byte is set, and of no byte before
// the first of them (the "has a zero byte" test on word ^ pattern).
std::uint64_t crOrLfBytes(std::uint64_t word)
{
    constexpr std::uint64_t ones = 0x0101010101010101, highs = 0x8080808080808080;
    const std::uint64_t cr = word ^ (ones * '\r'), lf = word ^ (ones * '\n');
    return (((cr - ones) & ~cr) | ((lf - ones) & ~lf)) & highs;
}

} // namespace

bool lineBreaksAreCrLf(std::string_view text, const CodePage &codePage)
{
    std::array<bool, 256> leadBytes{};
    bool anyLeadByte = false;
    for (int byte = 0; byte < 256; ++byte)
        anyLeadByte |= leadBytes[byte] = codePage.isLeadByte(static_cast<unsigned char>(byte));
    const char *bytes = text.data();
    const size_t size = text.size();
    size_t i = 0;
    while (i < size) {
        // Without lead bytes, eight bytes at a time up to the next CR or LF.
        if (!anyLeadByte && i + sizeof(std::uint64_t) <= size) {
            std::uint64_t word;
            std::memcpy(&word, bytes + i, sizeof word);
            const std::uint64_t breaks = crOrLfBytes(word);
            if (breaks == 0) {
                i += sizeof word;
                continue;
            }
            if constexpr (std::endian::native == std::endian::little)
                i += static_cast<size_t>(std::countr_zero(breaks)) / 8;
        }
        const char byte = bytes[i];
        if (anyLeadByte && leadBytes[static_cast<unsigned char>(byte)]) {
            i += 2; // its second byte is no line break, whatever it is
        } else if (byte == '\n') {
            return false;
        } else if (byte == '\r') {
            if (i + 1 == size || bytes[i + 1] != '\n')
                return false;
            i += 2;
        } else {
            ++i;
        }
    }
    return true;
}

} // namespace tormel
