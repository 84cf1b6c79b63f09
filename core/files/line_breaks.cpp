/*
 * Copies the bytes in one pass; a CR takes an LF right after it along, so that "a\r\nb\rc\n"
 * becomes "a\r\nb\r\nc\r\n" and no pair is doubled.
 */
#include "core/files/line_breaks.h"

namespace tormel {

std::string adjustLineBreaks(std::string_view text)
{
    std::string adjusted;
    adjusted.reserve(text.size() + text.size() / 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char byte = text[i];
        if (byte == '\n') {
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

} // namespace tormel
