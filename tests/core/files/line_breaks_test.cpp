#include "core/files/line_breaks.h"

#include <gtest/gtest.h>

#include <string>

namespace tormel {
namespace {

using namespace std::string_literals;

struct BreakCase {
    const char *name;
    const CodePage &codePage;
    std::string text;
    std::string expected;
};

class AdjustLineBreaksTest : public ::testing::TestWithParam<BreakCase> {};

TEST_P(AdjustLineBreaksTest, MakesEveryLineBreakCrLf)
{
    const BreakCase &c = GetParam();
    EXPECT_EQ(adjustLineBreaks(c.text, c.codePage), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, AdjustLineBreaksTest,
    ::testing::Values(
        BreakCase{"Empty", utf8CodePage(), "", ""},
        BreakCase{"CrLfStays", utf8CodePage(), "a\r\nb\r\n", "a\r\nb\r\n"},
        BreakCase{"NoBreakAtEndStaysSo", utf8CodePage(), "a\r\nb", "a\r\nb"},
        BreakCase{"LfOnly", utf8CodePage(), "a\nb\n\nc", "a\r\nb\r\n\r\nc"},
        BreakCase{"CrAlone", utf8CodePage(), "a\rb\r", "a\r\nb\r\n"},
        BreakCase{"LfCrIsTwoBreaks", utf8CodePage(), "a\n\rb", "a\r\n\r\nb"},
        BreakCase{"CrCrLfIsTwoBreaks", utf8CodePage(), "a\r\r\nb", "a\r\n\r\nb"},
        BreakCase{"NulAndOtherBytesUnchanged", utf8CodePage(), "a\0\t\x7f\xff\n"s,
                  "a\0\t\x7f\xff\r\n"s},
        BreakCase{"Utf8HasNoLeadBytes", utf8CodePage(), "\x82\n\x95\r" "a",
                  "\x82\r\n\x95\r\n" "a"},
        BreakCase{"ShiftJisTextBreaks", shiftJisCodePage(), "\x95\x5c\n\x83\x81\r",
                  "\x95\x5c\r\n\x83\x81\r\n"},
        BreakCase{"LeadByteTakesLf", shiftJisCodePage(), "\x82\nb\n", "\x82\nb\r\n"},
        BreakCase{"LeadByteTakesCr", shiftJisCodePage(), "\x95\r\nb", "\x95\r\r\nb"},
        BreakCase{"LeadByteTakesLeadByte", shiftJisCodePage(), "\x82\x82\n", "\x82\x82\r\n"},
        BreakCase{"LeadByteRangeEdges", shiftJisCodePage(),
                  "\x81\n\x9f\n\xe0\n\xfc\n", "\x81\n\x9f\n\xe0\n\xfc\n"},
        BreakCase{"BytesBesideLeadRangesAreSingle", shiftJisCodePage(),
                  "\x80\n\xa0\n\xdf\n\xfd\n", "\x80\r\n\xa0\r\n\xdf\r\n\xfd\r\n"},
        BreakCase{"LeadByteLast", shiftJisCodePage(), "a\n\x82", "a\r\n\x82"},
        BreakCase{"LeadByteBeforeNul", shiftJisCodePage(), "\x82\0\n"s, "\x82\0\r\n"s}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace tormel
