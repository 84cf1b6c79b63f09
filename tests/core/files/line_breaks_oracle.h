#pragma once
// The line-break rule of a loaded text, written the plain way, byte by byte, for the tests
// and the fuzz target to hold the file reader's pieces against.
#include <string>
#include <string_view>

namespace tormel::test {

// Every line break made CR LF: LF and a lone CR become CR LF, CR LF stays.
inline std::string adjustLineBreaks(std::string_view text)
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

} // namespace tormel::test
