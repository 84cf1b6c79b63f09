/*
 * Each function returns a reference to a static built on first use, so callers may hold it and
 * compare addresses; the system's page is the UTF-8 object itself.
 */
#include "core/files/code_page.h"

namespace tormel {

const CodePage &utf8CodePage()
{
    static const CodePage codePage{"UTF-8", [](unsigned char) { return false; }};
    return codePage;
}

const CodePage &shiftJisCodePage()
{
    static const CodePage codePage{"CP932", [](unsigned char byte) {
                                       return (byte >= 0x81 && byte <= 0x9F)
                                              || (byte >= 0xE0 && byte <= 0xFC);
                                   }};
    return codePage;
}

const CodePage &systemCodePage()
{
    return utf8CodePage();
}

} // namespace tormel
