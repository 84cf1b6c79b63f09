/*
 * Checks that loaded text comes out with CR LF at every break and its other bytes unchanged. Each
 * case goes two ways, through adjustLineBreaks on the whole text and through a TextFileReader on a
 * file with the same bytes, and both must give the same result.
 */
#include "core/files/line_breaks.h"
#include "core/files/text_file.h"

#include "tests/core/file_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace tormel {
namespace {

using namespace std::string_literals;

struct BreakCase {
    const char *name;
    std::string text;
    std::string expected;
};

class LoadedLineBreaksTest : public ::testing::TestWithParam<BreakCase> {};

// A file loaded into a box, and a text added from the command line: every line break comes
// out CR LF, every other byte as it was.
TEST_P(LoadedLineBreaksTest, MakesEveryLineBreakCrLf)
{
    const BreakCase &c = GetParam();
    EXPECT_EQ(adjustLineBreaks(c.text), c.expected);
    test::ScratchFolder folder;
    const std::string path = folder.path("notes.txt");
    test::putFileBytes(path, c.text);
    TextFileReader reader(path);
    std::string text;
    // An empty piece marks the end, so for an empty file the loop body never runs.
    for (std::string_view piece = reader.next(); !piece.empty(); piece = reader.next())
        text += piece;
    EXPECT_EQ(text, c.expected);
}

// The s suffix keeps the bytes after \0, which a plain literal would lose. In CrCrLf the first CR
// stands alone and becomes CR LF, while the second already has its LF.
INSTANTIATE_TEST_SUITE_P(
    Texts, LoadedLineBreaksTest,
    ::testing::Values(
        BreakCase{"Empty", "", ""},
        BreakCase{"CrLfStays", "a\r\nb\r\n", "a\r\nb\r\n"},
        BreakCase{"NoBreakAtEndStaysSo", "a\r\nb", "a\r\nb"},
        BreakCase{"LfOnly", "a\nb\n\nc", "a\r\nb\r\n\r\nc"},
        BreakCase{"CrAlone", "a\rb\r", "a\r\nb\r\n"},
        BreakCase{"LfCrIsTwoBreaks", "a\n\rb", "a\r\n\r\nb"},
        BreakCase{"CrCrLfIsTwoBreaks", "a\r\r\nb", "a\r\n\r\nb"},
        BreakCase{"NulAndOtherBytesUnchanged", "a\0\t\x7f\xff\n"s, "a\0\t\x7f\xff\r\n"s},
        BreakCase{"ShiftJisBytesBeforeBreaksAreNoPairs", "\x82\n\x95\r" "a", "\x82\r\n\x95\r\n" "a"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace tormel
