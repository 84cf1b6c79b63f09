// Line-break adjustment in both code pages: every break comes out as CR LF, nothing else
// changes, a double-byte character is never split, and a second pass changes nothing.
#include "core/files/code_page.h"
#include "core/files/line_breaks.h"

#include "fuzz_check.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

struct Reading {
    std::string withoutBreaks; // every byte that is no part of a line break
    std::size_t breaks = 0;    // LF, lone CR and CR LF count one each
    bool onlyCrLf = true;      // every break is CR LF
};

// Reads a text the way the code page splits it into characters.
Reading readText(std::string_view text, const tormel::CodePage &codePage)
{
    Reading reading;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char byte = text[i];
        if (codePage.isLeadByte(static_cast<unsigned char>(byte))) {
            reading.withoutBreaks += byte;
            if (i + 1 < text.size())
                reading.withoutBreaks += text[++i];
        } else if (byte == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++reading.breaks;
            ++i;
        } else if (byte == '\r' || byte == '\n') {
            ++reading.breaks;
            reading.onlyCrLf = false;
        } else {
            reading.withoutBreaks += byte;
        }
    }
    return reading;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    for (const tormel::CodePage *codePage : {&tormel::utf8CodePage(), &tormel::shiftJisCodePage()}) {
        const std::string adjusted = tormel::adjustLineBreaks(text, *codePage);
        FUZZ_REQUIRE(adjusted.size() >= text.size());

        const Reading before = readText(text, *codePage);
        const Reading after = readText(adjusted, *codePage);
        FUZZ_REQUIRE(after.onlyCrLf);
        FUZZ_REQUIRE(after.breaks == before.breaks);
        FUZZ_REQUIRE(after.withoutBreaks == before.withoutBreaks);
        FUZZ_REQUIRE(before.onlyCrLf == (adjusted == text));

        FUZZ_REQUIRE(tormel::adjustLineBreaks(adjusted, *codePage) == adjusted);
    }
    return 0;
}
