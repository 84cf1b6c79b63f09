/*
 * Checks that memoryEntry puts the timestamp in brackets on a line of its own, then the input,
 * then a line break and an empty line.
 */
#include "core/journal/memory_entry.h"

#include <gtest/gtest.h>

#include <string>

namespace tormel {
namespace {

constexpr std::string_view stamp = "2004/05/17 9:03:07";

struct EntryCase {
    const char *name;
    std::string input;
    std::string expected;
};

class MemoryEntryTest : public ::testing::TestWithParam<EntryCase> {};

TEST_P(MemoryEntryTest, IsBracketedTimestampThenInputThenBlankLine)
{
    const EntryCase &c = GetParam();
    EXPECT_EQ(memoryEntry(c.input, stamp), c.expected);
}

// The input is never trimmed or adjusted: "abc\r\n" keeps its own line break and gets two more,
// which makes three in a row, and a lone \n or \r stays as it is.
INSTANTIATE_TEST_SUITE_P(
    Inputs, MemoryEntryTest,
    ::testing::Values(EntryCase{"SingleBlank", " ", "[2004/05/17 9:03:07]\r\n \r\n\r\n"},
                      EntryCase{"Abc", "abc", "[2004/05/17 9:03:07]\r\nabc\r\n\r\n"},
                      EntryCase{"InputEndingInCrLf", "abc\r\n", "[2004/05/17 9:03:07]\r\nabc\r\n\r\n\r\n"},
                      EntryCase{"BytesCopiedWithoutAdjustment", "\t a\nb\r c  ", "[2004/05/17 9:03:07]\r\n\t a\nb\r c  \r\n\r\n"},
                      EntryCase{"MultiByteText", "メモ", "[2004/05/17 9:03:07]\r\nメモ\r\n\r\n"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(MemoryEntry, DateOnlyTimestamp)
{
    // The stamp is taken as given, so one without a time works too.
    EXPECT_EQ(memoryEntry("abc\r\n", "2004/05/17"), "[2004/05/17]\r\nabc\r\n\r\n\r\n");
}

} // namespace
} // namespace tormel
