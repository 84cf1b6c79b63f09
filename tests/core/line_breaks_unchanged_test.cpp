#include "core/line_breaks.h"

#include <gtest/gtest.h>

#include <string>

namespace tormel {
namespace {

using namespace std::string_literals;

// The shortcut must agree with the adjustment itself: true exactly when nothing would change.
void expectAgreesWithAdjustment(const std::string &text, const CodePage &codePage)
{
    EXPECT_EQ(lineBreaksAreCrLf(text, codePage), adjustLineBreaks(text, codePage) == text)
        << "text of " << text.size() << " bytes in " << codePage.name;
}

struct UnchangedCase {
    const char *name;
    const CodePage &codePage;
    std::string text;
};

class LineBreaksAreCrLfTest : public ::testing::TestWithParam<UnchangedCase> {};

TEST_P(LineBreaksAreCrLfTest, AgreesWithTheAdjustment)
{
    expectAgreesWithAdjustment(GetParam().text, GetParam().codePage);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LineBreaksAreCrLfTest,
    ::testing::Values(
        UnchangedCase{"Empty", utf8CodePage(), ""},
        UnchangedCase{"CrLfOnly", utf8CodePage(), "日本語 text\r\nmore\r\n\r\nend"},
        UnchangedCase{"LfAfterLongLine", utf8CodePage(), "0123456789abcdef0123\nx"},
        UnchangedCase{"CrAtTheEnd", utf8CodePage(), "0123456789abcdef\r"},
        UnchangedCase{"CrCrLf", utf8CodePage(), "0123456\r\r\n89"},
        UnchangedCase{"LfCr", utf8CodePage(), "01234567\n\r89"},
        UnchangedCase{"NulBytes", utf8CodePage(), "\0\0\0\0\0\0\0\0\r\n\0"s},
        UnchangedCase{"LeadByteTakesLf", shiftJisCodePage(), "\x82\nabcdefgh\r\n"},
        UnchangedCase{"LeadByteTakesCr", shiftJisCodePage(), "abcdefgh\x95\r"},
        UnchangedCase{"LfAfterLeadPair", shiftJisCodePage(), "\x82\xa0\n"},
        UnchangedCase{"LeadByteLast", shiftJisCodePage(), "a\r\n\x82"}),
    [](const auto &info) { return std::string(info.param.name); });

// Every place of a lone CR, a lone LF and a CR LF in a text longer than a few words, so
// that each falls at every offset within an eight-byte word and across word boundaries.
TEST(LineBreaksAreCrLfPlacesTest, AgreesWithTheAdjustmentAtEveryOffset)
{
    for (const std::string lineBreak : {"\r", "\n", "\r\n"}) {
        for (size_t at = 0; at <= 24; ++at) {
            std::string text(24, 'a');
            text.insert(at, lineBreak);
            expectAgreesWithAdjustment(text, utf8CodePage());
            expectAgreesWithAdjustment(text, shiftJisCodePage());
        }
    }
}

} // namespace
} // namespace tormel
