// A file loaded into a box, read in pieces of any size: every line break comes out CR LF,
// the number of line breaks and every other byte are kept, in order, a text whose breaks are
// all CR LF is unchanged, the first NUL is found where the text has it, and the result is
// what a text added from the command line becomes.
#include "core/files/line_breaks.h"
#include "core/files/text_file.h"

#include "fuzz_check.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

struct Reading {
    std::string withoutBreaks; // every byte that is no part of a line break
    std::size_t breaks = 0;    // LF, lone CR and CR LF count one each
    bool onlyCrLf = true;      // every break is CR LF
};

Reading readText(std::string_view text)
{
    Reading reading;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char byte = text[i];
        if (byte == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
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

std::string scratchFile()
{
    static const std::string path = "/tmp/line_breaks_fuzz." + std::to_string(::getpid());
    return path;
}

std::string loaded(std::string_view text, std::size_t pieceSize, std::size_t *firstNul)
{
    std::FILE *file = std::fopen(scratchFile().c_str(), "wb");
    FUZZ_REQUIRE(file && std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fclose(file) == 0);
    tormel::TextFileReader reader(scratchFile(), tormel::noSizeLimit, pieceSize);
    std::string joined;
    *firstNul = std::string::npos;
    for (std::string_view piece = reader.next(); !piece.empty(); piece = reader.next()) {
        if (*firstNul == std::string::npos && reader.nulInPiece() != std::string_view::npos)
            *firstNul = joined.size() + reader.nulInPiece();
        joined += piece;
    }
    return joined;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte chooses the piece size, so that breaks fall on the edges of pieces.
    const std::size_t pieceSize = 1 + data[0] % 32;
    const std::string_view text(reinterpret_cast<const char *>(data) + 1, size - 1);
    std::size_t firstNul = 0;
    const std::string adjusted = loaded(text, pieceSize, &firstNul);
    FUZZ_REQUIRE(adjusted.size() >= text.size());
    FUZZ_REQUIRE(firstNul == adjusted.find('\0'));

    const Reading before = readText(text);
    const Reading after = readText(adjusted);
    FUZZ_REQUIRE(after.onlyCrLf);
    FUZZ_REQUIRE(after.breaks == before.breaks);
    FUZZ_REQUIRE(after.withoutBreaks == before.withoutBreaks);
    FUZZ_REQUIRE(before.onlyCrLf == (adjusted == text));
    FUZZ_REQUIRE(adjusted == tormel::adjustLineBreaks(text));
    return 0;
}
