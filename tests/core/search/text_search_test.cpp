#include "core/search/romaji_reading.h"
#include "core/search/search_pattern.h"
#include "core/search/text_search.h"

#include <gtest/gtest.h>

#include <vector>

namespace tormel {
namespace {

struct SearchCase {
    const char *name;
    const char *word;
    SearchRules rules;
    std::string text;
    std::vector<Found> expected;
};

SearchRules exact() { return {false, false, false, false}; }
SearchRules kana() { return {true, true, true, false}; }

std::vector<Found> everyMatch(const TextSearch &search, std::string_view text)
{
    std::vector<Found> found;
    for (auto match = search.next(text, 0); match; match = search.next(text, match->start + match->length))
        found.push_back(*match);
    return found;
}

class TextSearchTest : public ::testing::TestWithParam<SearchCase> {};

TEST_P(TextSearchTest, FindsWhatTheRulesAllowAndNothingElse)
{
    const SearchCase &c = GetParam();
    const TextSearch search(searchPatternFor(c.word, c.rules), c.rules.ignoreCase);
    EXPECT_EQ(everyMatch(search, c.text), c.expected);
    std::size_t resume = 0;
    EXPECT_EQ(search.count(c.text, 0, c.text.size(), &resume), c.expected.size());
}

INSTANTIATE_TEST_SUITE_P(
    Rules, TextSearchTest,
    ::testing::Values(
        SearchCase{"CaseIgnoredByDefault", "abc", {}, "ABC abc Abc", {{0, 3}, {4, 3}, {8, 3}}},
        SearchCase{"CaseKept", "abc", exact(), "ABC abc", {{4, 3}}},
        SearchCase{"FullWidthLettersForHalfWidth", "ABC", {}, "ＡＢＣ ａｂｃ ABC", {{0, 9}, {10, 9}, {20, 3}}},
        SearchCase{"HalfWidthForFullWidth", "ＡＢ１", {}, "AB1", {{0, 3}}},
        SearchCase{"WidthKept", "ABC", {false, false, false, false}, "ＡＢＣ", {}},
        SearchCase{"HalfWidthKatakana", "ｶﾀｶﾅ", {}, "カタカナ", {{0, 12}}},
        SearchCase{"VoicedHalfWidthIsOneLetter", "ｶﾞｯｺｳ", {}, "ガッコウ", {{0, 12}}},
        SearchCase{"FullWidthFindsVoicedHalfWidth", "パン", {}, "ﾊﾟﾝ", {{0, 9}}},
        SearchCase{"UnvoicedDoesNotFindTheVoiced", "カ", {}, "ｶﾞ ｶ", {{7, 3}}},
        SearchCase{"IdeographicSpace", "a b", {}, "a\u3000b", {{0, 5}}},
        SearchCase{"KanaApartByDefault", "ひらがな", {}, "ヒラガナ", {}},
        SearchCase{"KanaAlike", "ひらがな", kana(), "ヒラガナ ひらがな ﾋﾗｶﾞﾅ", {{0, 12}, {13, 12}, {26, 15}}},
        SearchCase{"InvalidBytesAroundAMatch", "abc", {}, "\xFF" "abc\xFE" "ab\x80" "c", {{1, 3}}},
        SearchCase{"InvalidBytesInsideAreNoPartOfAMatch", "ac", {}, "a\xFF" "c", {}},
        SearchCase{"InvalidBytesInTheWordAreDropped", "a\xFF" "c", {}, "ac", {{0, 2}}},
        SearchCase{"AcrossALineBreak", "end\nnext", {}, "the end\r\nnext one", {{4, 9}}},
        SearchCase{"PatternSyntaxIsText", "a.b(", {}, "axb( a.b(", {{5, 4}}},
        SearchCase{"EmptyWordFindsNothing", "", {}, "abc", {}}),
    [](const ::testing::TestParamInfo<SearchCase> &info) { return info.param.name; });

TEST(TextSearch, PreviousIsTheLastMatchBeforeTheStart)
{
    const TextSearch search(searchPatternFor("ab", {}), true);
    std::string text = "ab" + std::string(200000, '.') + "ab..ab";
    EXPECT_EQ(search.previous(text, text.size()), (Found{200006, 2}));
    EXPECT_EQ(search.previous(text, 200006), (Found{200002, 2}));
    EXPECT_EQ(search.previous(text, 200002), (Found{0, 2}));
    EXPECT_EQ(search.previous(text, 0), std::nullopt);
}

// A stretch ends where matches may no longer start; one that starts there may end beyond it.
TEST(TextSearch, NextStopsAtTheLastStartGiven)
{
    const TextSearch search(searchPatternFor("abc", {}), true);
    const std::string text = "......abc";
    EXPECT_EQ(search.next(text, 0, 5), std::nullopt);
    EXPECT_EQ(search.next(text, 0, 6), (Found{6, 3}));
    EXPECT_EQ(search.next(text, 7, 8), std::nullopt);
}

// A count spread over stretches that cut matches in two gives the count of the whole.
TEST(TextSearch, CountInStretchesIsTheWholeCount)
{
    const TextSearch search(searchPatternFor("日本", {}), true);
    std::string text;
    for (int i = 0; i < 1000; ++i)
        text += i % 3 ? "日本語 " : "にほん ";
    std::size_t whole = 0, resume = 0;
    whole = search.count(text, 0, text.size(), &resume);
    std::size_t pieces = 0;
    for (std::size_t at = 0; at < text.size();)
        pieces += search.count(text, at, std::min(at + 7, text.size()), &at);
    EXPECT_EQ(whole, 666u);
    EXPECT_EQ(pieces, whole);
}

struct ReadingCase {
    const char *romaji;
    const char *text;
};

class RomajiReadingTest : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(RomajiReadingTest, FindsTheWordWrittenEveryWay)
{
    std::string why;
    const auto reading = RomajiReading::open(RomajiReading::debianDictionary, &why);
    if (!reading)
        GTEST_SKIP() << why;
    const TextSearch search(reading->patternFor(GetParam().romaji), true);
    EXPECT_TRUE(search.next(GetParam().text, 0)) << GetParam().romaji << " in " << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Readings, RomajiReadingTest,
                         ::testing::Values(ReadingCase{"nihon", "今日の日本"}, ReadingCase{"nihon", "にほんご"},
                                           ReadingCase{"nihon", "ニホン"}, ReadingCase{"toukyou", "東京へ"},
                                           ReadingCase{"kanji", "漢字"}));

TEST(RomajiReading, AMissingDictionarySaysWhy)
{
    std::string why;
    EXPECT_EQ(RomajiReading::open("/nonexistent/migemo-dict", &why), nullptr);
    EXPECT_NE(why.find("/nonexistent/migemo-dict"), std::string::npos);
    EXPECT_EQ(RomajiReading::missing("/nonexistent/migemo-dict"), why);
}

} // namespace
} // namespace tormel
