/*
 * Checks the text that an append produces. memoryEntry builds one entry from the time stamp and
 * the input, and newMemoryText puts such an entry in front of the old memory, or returns nullopt
 * when there is no input. The time comes in as finished text, so the results are fixed.
 */
#include "core/memory_entry.h"

#include <gtest/gtest.h>

#include <string>

namespace tormel {
namespace {

constexpr std::string_view stamp = "2004/05/17 9:03:07";

struct AppendCase {
    const char *name;
    std::string input;
    std::string oldMemory;
    std::string expected;
};

class NewMemoryTextTest : public ::testing::TestWithParam<AppendCase> {};

TEST_P(NewMemoryTextTest, PutsTheEntryInFrontOfTheOldText)
{
    const AppendCase &c = GetParam();
    EXPECT_EQ(newMemoryText(c.input, stamp, c.oldMemory), c.expected);
}

// The input is neither trimmed nor adjusted, and \r\n\r\n is added whatever it ends in. So "abc"
// is followed by one empty line and "abc\r\n" by two, and a single blank counts as input.
INSTANTIATE_TEST_SUITE_P(
    Inputs, NewMemoryTextTest,
    ::testing::Values(
        AppendCase{"SingleBlank", " ", "", "[2004/05/17 9:03:07]\r\n \r\n\r\n"},
        AppendCase{"AbcIntoEmptyMemory", "abc", "", "[2004/05/17 9:03:07]\r\nabc\r\n\r\n"},
        AppendCase{"InputEndingInCrLf", "abc\r\n", "",
                   "[2004/05/17 9:03:07]\r\nabc\r\n\r\n\r\n"},
        AppendCase{"TypedMemoryTextFollowsUnchanged", "new", "typed by hand\r\n  no entry",
                   "[2004/05/17 9:03:07]\r\nnew\r\n\r\ntyped by hand\r\n  no entry"},
        AppendCase{"BytesCopiedWithoutAdjustment", "\t a\nb\r c  ", "old\n",
                   "[2004/05/17 9:03:07]\r\n\t a\nb\r c  \r\n\r\nold\n"},
        AppendCase{"MultiByteText", "メモ", "前の記憶", "[2004/05/17 9:03:07]\r\nメモ\r\n\r\n前の記憶"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(NewMemoryText, EmptyInputChangesNothing)
{
    // nullopt tells the caller that there is nothing to write.
    EXPECT_EQ(newMemoryText("", stamp, "old text"), std::nullopt);
}

TEST(NewMemoryText, TwoAppendsPutTheNewestFirst)
{
    const auto afterA = newMemoryText("a", "2004/05/17 9:03:07", "older");
    ASSERT_TRUE(afterA);
    // The first result goes in as the old memory, and its entry has to come out byte for byte.
    EXPECT_EQ(newMemoryText("b", "2004/05/17 9:04:00", *afterA),
              "[2004/05/17 9:04:00]\r\nb\r\n\r\n"
              "[2004/05/17 9:03:07]\r\na\r\n\r\n"
              "older");
}

TEST(MemoryEntry, IsBracketedTimestampThenInputThenBlankLine)
{
    EXPECT_EQ(memoryEntry("abc\r\n", "2004/05/17"), "[2004/05/17]\r\nabc\r\n\r\n\r\n");
}

} // namespace
} // namespace tormel
