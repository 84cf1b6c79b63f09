/*
 * Checks text search from the word typed to the matches found, and the reading of romaji through a
 * migemo dictionary. searchPatternFor turns a word and its rules into a pattern, searchPlanFor
 * into a plan that also holds anchor forms, and a TextSearch is built from either. Its next,
 * lastIn and count work on byte offsets in UTF-8 text, so the expected numbers are bytes and not
 * characters. RomajiReading must first be opened on a dictionary; then its patternFor gives a
 * pattern for the same TextSearch.
 */
#include "core/search/romaji_reading.h"
#include "core/search/search_pattern.h"
#include "core/search/text_search.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <tuple>
#include <vector>

namespace tormel {
namespace {

struct SearchCase {
    const char *name;
    const char *word;
    SearchRules rules;
    std::string text;
    // Start and length in bytes of the text as it stands, so the length can differ from that of
    // the word: a half-width "ABC" found in full-width letters is 9 bytes long.
    std::vector<Found> expected;
};

// With every rule off, letter case and character width both count. This is stricter than
// SearchRules{}, which ignores both.
SearchRules exact() { return {false, false, false, false}; }
// Adds to what the default rules allow that hiragana and katakana match each other; the cases
// KanaApartByDefault and KanaAlike show the difference.
SearchRules kana() { return {true, true, true, false}; }

// Each search resumes at the end of the match before, so the matches never overlap. A match of
// length zero would be found again at the same place for ever, which is why an empty word has to
// find nothing.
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
    // The count must agree with the matches collected one by one. Through resume, count tells
    // where a following stretch has to go on.
    std::size_t resume = 0;
    EXPECT_EQ(search.count(c.text, 0, c.text.size(), &resume), c.expected.size());
}

// Kana and full-width letters take 3 bytes each in UTF-8. In KanaAlike the first two words are 4
// characters or 12 bytes, while the half-width one has its voiced mark as a character of its own,
// so 5 characters or 15 bytes. Literals are split after an escape such as "\xFF" because a
// following a, b or c would be read as another hex digit.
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

TEST(TextSearch, LastInIsTheLastMatchOfTheStretch)
{
    const TextSearch search(searchPlanFor("ab", {}), true);
    // The three matches start at 0, 200002 and 200006, and the text ends at 200008. The long run
    // of dots makes a search for the last match cross a wide stretch without one.
    std::string text = "ab" + std::string(200000, '.') + "ab..ab";
    EXPECT_EQ(search.lastIn(text, 0, text.size()), (Found{200006, 2}));
    EXPECT_EQ(search.lastIn(text, 0, 200006), (Found{200002, 2}));
    // The end is exclusive here: a match that starts exactly at 200002 does not belong to a
    // stretch ending there. The limit that next takes is different, as a match may still start on
    // it.
    EXPECT_EQ(search.lastIn(text, 100000, 200002), std::nullopt);
    EXPECT_EQ(search.lastIn(text, 0, 200002), (Found{0, 2}));
    EXPECT_EQ(search.lastIn(text, 0, 0), std::nullopt);
}

// A stretch ends where matches may no longer start; one that starts there may end beyond it.
TEST(TextSearch, NextStopsAtTheLastStartGiven)
{
    const TextSearch search(searchPatternFor("abc", {}), true);
    const std::string text = "......abc";
    // The match lies at 6 to 9. A limit of 5 stops one byte short, and 6 still finds it although
    // it ends beyond.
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
    // The loop has no step of its own: count moves at to where the next stretch begins, past the
    // limit when a match crosses it. Each row is 10 bytes, so a stretch ending at 14 cuts the
    // match at 10 to 16, which must be counted once and not twice.
    for (std::size_t at = 0; at < text.size();)
        pieces += search.count(text, at, std::min(at + 7, text.size()), &at);
    // Of the numbers 0 to 999, 334 divide by 3 and give the row in kana, which leaves 666 rows
    // with the word.
    EXPECT_EQ(whole, 666u);
    EXPECT_EQ(pieces, whole);
}

// A word of any length is found, however many pieces its pattern takes, and only whole.
TEST(TextSearch, LongWordsAreFound)
{
    for (const std::size_t length : {2100u, 5000u, 32767u}) {
        std::string word;
        for (std::size_t i = 0; i < length; ++i)
            word += char('a' + i % 26);
        // After the whole word comes the same word with its last letter replaced by "!". It agrees
        // in all but the final character, so a search that checked only the first pieces would
        // report it as a second match.
        const std::string text = "x " + word + " y " + word.substr(0, length - 1) + "!";
        const TextSearch search(searchPlanFor(word, {}), true);
        EXPECT_EQ(everyMatch(search, text), (std::vector<Found>{{2, length}})) << length;
    }
}

// The rarest character found first changes nothing: the same matches as the pattern alone,
// whichever of the word's characters is the rarest, in every form the rules allow.
TEST(TextSearch, TheAnchorFindsWhatThePatternFinds)
{
    // The escapes are the Kelvin sign and the long s, which fold to k and s when case is ignored
    // but take 3 and 2 bytes. A match can thus be longer than the word, and an anchor has to be
    // looked for in these forms too. The stray bytes and the two kinds of line break test the same
    // on broken text.
    const std::string text = "K\xE2\x84\xAA" "elvin kELVIN ｋｅｌｖｉｎ \xC5\xBF" "zqx ſZQX ZQXW zqxw 東京駅 ﾄｳｷｮｳ トウキョウ "
                             "\xFF" "zq\xFE" "xw a\r\nb ab\nab";
    for (const char *word : {"kelvin", "szqx", "zqxw", "ZQ", "東京駅", "ﾄｳｷｮｳ", "トウキョウ", "xw", "a\nb", "w a"}) {
        for (const SearchRules rules : {SearchRules{}, exact(), kana()}) {
            const SearchPlan plan = searchPlanFor(word, rules);
            // Without anchor forms the two searches would have nothing to differ in, and the
            // comparison below would prove little.
            ASSERT_FALSE(plan.anchorForms.empty()) << word;
            const TextSearch anchored(plan, rules.ignoreCase);
            const TextSearch plain(searchPatternFor(word, rules), rules.ignoreCase);
            EXPECT_EQ(everyMatch(anchored, text), everyMatch(plain, text)) << word;
            // Steps of 5 also start inside characters of several bytes, and near the end the limit
            // lies beyond the text. Both searches must agree there as well.
            for (std::size_t from = 0; from < text.size(); from += 5)
                EXPECT_EQ(anchored.next(text, from, from + 9), plain.next(text, from, from + 9)) << word << " " << from;
        }
    }
}

// Where the rarest character is everywhere the matcher takes over, and finds the same.
TEST(TextSearch, ADenseAnchorFindsWhatThePatternFinds)
{
    std::string text;
    // Rows with i at 0, 997, up to 19940 hold the whole word in full-width letters, 21 in all. The
    // other rows lack only the last letter, so the text is full of near misses.
    for (int i = 0; i < 20000; ++i)
        text += i % 997 == 0 ? "ｚｑｘｗ " : "zqx ";
    const SearchPlan plan = searchPlanFor("zqxw", {});
    const TextSearch anchored(plan, true);
    const TextSearch plain(searchPatternFor("zqxw", {}), true);
    EXPECT_EQ(everyMatch(anchored, text), everyMatch(plain, text));
    EXPECT_EQ(everyMatch(anchored, text).size(), 21u);
}

// Overlapping matches are counted each after the one before: "ww" twice in "wwwww".
TEST(TextSearch, OverlappingMatchesCountEachAfterTheOneBefore)
{
    for (const auto &[word, text, count] : {std::tuple{"ww", "wwwww", 2u}, std::tuple{"ーー", "ーーー", 1u}, std::tuple{"。。", "。。。。", 2u}}) {
        const TextSearch search(searchPlanFor(word, {}), true);
        std::size_t resume = 0;
        // Receives the start of each counted match, so its size must equal the count.
        std::vector<std::size_t> starts;
        EXPECT_EQ(search.count(text, 0, std::strlen(text), &resume, &starts), count) << word;
        EXPECT_EQ(starts.size(), count);
    }
}

struct ReadingCase {
    const char *romaji;
    const char *text;
    SearchRules rules;
    bool found;
};

class RomajiReadingTest : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(RomajiReadingTest, FindsTheWordWrittenEveryWay)
{
    std::string why;
    // The dictionary belongs to the system and may not be installed. open then gives null and puts
    // the reason into why, and the test is skipped rather than failed.
    const auto reading = RomajiReading::open(RomajiReading::debianDictionary, &why);
    if (!reading)
        GTEST_SKIP() << why;
    const TextSearch search(reading->patternFor(GetParam().romaji, GetParam().rules), GetParam().rules.ignoreCase);
    EXPECT_EQ(search.next(GetParam().text, 0).has_value(), GetParam().found) << GetParam().romaji << " in " << GetParam().text;
}

// No name generator is given, so gtest numbers the cases; romaji such as "a)" could not serve as
// test names. In "a|b" the bar is a plain character: were it an alternative, the text "b" alone
// would match.
INSTANTIATE_TEST_SUITE_P(
    Readings, RomajiReadingTest,
    ::testing::Values(ReadingCase{"nihon", "今日の日本", {}, true}, ReadingCase{"nihon", "にほんご", {}, true},
                      ReadingCase{"nihon", "ニホン", {}, true}, ReadingCase{"toukyou", "東京へ", {}, true},
                      ReadingCase{"kanji", "漢字", {}, true},
                      // The width and kana rules hold for the kana forms too.
                      ReadingCase{"toukyou", "ﾄｳｷｮｳ", {}, true}, ReadingCase{"toukyou", "ﾄｳｷｮｳ", exact(), false},
                      // Pattern characters in the word are the characters themselves.
                      ReadingCase{"a)", "a)", {}, true}, ReadingCase{"c++", "c++", {}, true},
                      ReadingCase{"(a*", "(a*", {}, true}, ReadingCase{"a|b", "a|b", {}, true},
                      ReadingCase{"a|b", "b", {}, false}, ReadingCase{"a.c", "abc", {}, false}));

TEST(RomajiReading, ALongWordIsCutToTheLongestReading)
{
    std::string why;
    const auto reading = RomajiReading::open(RomajiReading::debianDictionary, &why);
    if (!reading)
        GTEST_SKIP() << why;
    std::string word;
    // Two letters are added at a time, so the word ends at exactly 32766 bytes, or 16383 times
    // "Ka".
    while (word.size() < 32766)
        word += "Ka";
    bool cut = false;
    const std::string pattern = reading->patternFor(word, {}, &cut);
    EXPECT_TRUE(cut);
    const TextSearch search(pattern, true);
    // The cut word must still give a usable pattern, and one that finds a short run of the same
    // syllable.
    EXPECT_TRUE(search.next("かかか", 0));
    // cut still holds true from the long word, so this shows that patternFor also writes it when
    // nothing was cut.
    reading->patternFor("nihon", {}, &cut);
    EXPECT_FALSE(cut);
}

TEST(RomajiReading, AMissingDictionarySaysWhy)
{
    std::string why;
    EXPECT_EQ(RomajiReading::open("/nonexistent/migemo-dict", &why), nullptr);
    EXPECT_NE(why.find("/nonexistent/migemo-dict"), std::string::npos);
    // missing gives the same text as open does, so a caller can ask for the reason without opening
    // anything.
    EXPECT_EQ(RomajiReading::missing("/nonexistent/migemo-dict"), why);
}

// migemo trusts its dictionary and crashes on random bytes: every dictionary is read through
// first, and one that is no dictionary says why it cannot be used.
TEST(RomajiReading, ADamagedOrEmptyDictionaryIsRefusedWithItsReason)
{
    // The process number keeps test runs going on at the same time out of each other's folder.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("tormel-dictionary-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::string random(200000, '\0');
    // A fixed seed gives the same bytes on every run, so a failure can be repeated. The shift
    // takes the higher bits, as the lowest bits of such a generator repeat after a few steps.
    std::uint32_t seed = 7;
    for (char &byte : random)
        byte = char((seed = seed * 1103515245 + 12345) >> 16);
    const std::string sound = "にほん\t日本\t二本\n";
    // Each row is a label, the bytes of the file and a part of the reason expected: either that
    // the dictionary is damaged or that it is empty. A file of comments alone counts as empty. The
    // NUL is added as a std::string of length 1, since a plain literal would end at it.
    for (const auto &[name, bytes, said] :
         {std::tuple{"random bytes", random, "壊れています"}, std::tuple{"empty", std::string(), "空です"},
          std::tuple{"comments only", std::string(";; nothing\n"), "空です"},
          std::tuple{"no tab", std::string("にほん 日本\n"), "壊れています"},
          std::tuple{"a NUL", sound + std::string(1, '\0') + sound, "壊れています"},
          std::tuple{"cut UTF-8", sound + "\xE6\x97", "壊れています"}}) {
        const std::string path = (folder / "migemo-dict").string();
        // The stream is a temporary that closes at the end of this statement, so the bytes are in
        // the file before open reads it. Each round overwrites the same path.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        std::string why;
        EXPECT_EQ(RomajiReading::open(path, &why), nullptr) << name;
        EXPECT_NE(why.find(said), std::string::npos) << name << ": " << why;
        EXPECT_EQ(RomajiReading::unusable(path), why) << name;
    }
    // A sound dictionary with a damaged table beside it is refused as well.
    std::ofstream((folder / "migemo-dict").string(), std::ios::binary | std::ios::trunc) << sound;
    // The dictionary passes while it stands alone, so the refusal further down can come only from
    // the table written next.
    EXPECT_EQ(RomajiReading::unusable((folder / "migemo-dict").string()), std::nullopt);
    std::ofstream((folder / "roma2hira.dat").string(), std::ios::binary) << random;
    std::string why;
    EXPECT_EQ(RomajiReading::open((folder / "migemo-dict").string(), &why), nullptr);
    EXPECT_NE(why.find("roma2hira.dat"), std::string::npos) << why;
    std::filesystem::remove_all(folder);
}

TEST(RomajiReading, DebiansDictionaryIsSound)
{
    // Only a dictionary that is not there skips the test; one that is installed but unusable fails
    // it.
    if (RomajiReading::missing(RomajiReading::debianDictionary))
        GTEST_SKIP() << "no cmigemo-common";
    EXPECT_EQ(RomajiReading::unusable(RomajiReading::debianDictionary), std::nullopt);
}

} // namespace
} // namespace tormel
