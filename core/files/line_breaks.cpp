#include "core/files/line_breaks.h"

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

} // namespace tormel
