/*
 * Merges small journals built from timestamped entries and compares the result byte for byte. The
 * table feeds an ancestor and two changed versions to mergeJournals, then swaps the versions and
 * expects the same text, since two machines must arrive at one journal without talking to each
 * other. The later tests cover a repeated merge, a merge with no ancestor, and edits far apart in
 * a longer journal.
 */
#include "core/journal/journal_merge.h"

#include <gtest/gtest.h>

#include <string>

namespace tormel {
namespace {

// Entries end with an empty line, so they can be joined with a plain +. For example,
// entry("2026/12/16", "midnight") gives "[2026/12/16]\r\nmidnight\r\n\r\n".
std::string entry(const std::string &stamp, const std::string &text)
{
    return "[" + stamp + "]\r\n" + text + "\r\n\r\n";
}

// The usual common ancestor. Journals run newest first, so the later date is put in front.
const std::string oldPart = entry("2026/12/01 8:00:00", "old one") + entry("2026/11/30 7:00:00", "older\r\ntwo lines");

struct MergeCase {
    const char *name;
    std::string ancestor;
    std::string ours;
    std::string theirs;
    std::string expected;
    // Counts what came from theirs and was not in ours, so it depends on which side is which.
    std::size_t entriesTakenIn;
    // Set when theirs alters older text that ours still had as it was; an edit made in ours, or
    // the same edit in both, leaves it false.
    bool olderTextChanged;
    bool keptBothVersions;
};

class JournalMergeTest : public ::testing::TestWithParam<MergeCase> {};

TEST_P(JournalMergeTest, MergesAndGivesBothMachinesTheSameBytes)
{
    const MergeCase &c = GetParam();
    const JournalMerge merge = mergeJournals(c.ancestor, c.ours, c.theirs);
    EXPECT_EQ(merge.text, c.expected);
    EXPECT_EQ(merge.entriesTakenIn, c.entriesTakenIn);
    EXPECT_EQ(merge.olderTextChanged, c.olderTextChanged);
    EXPECT_EQ(merge.keptBothVersions, c.keptBothVersions);
    // Only the text has to survive the swap. The counts and flags are told from our side:
    // TheirsOnlyChanged takes in 1 entry, its mirror OursOnlyChanged 0.
    EXPECT_EQ(mergeJournals(c.ancestor, c.theirs, c.ours).text, c.expected) << "the other machine's merge";
}

// The stamps of the two sides interleave (9:30:05, 9:35, 9:40, 9:45), so a merge that merely
// stacked one side on the other would fail: newest first gives b2, a2, b1, a1.
const std::string a1 = entry("2026/12/16 9:30:05", "ours first");
const std::string a2 = entry("2026/12/16 9:40:00", "ours second");
const std::string b1 = entry("2026/12/16 9:35:00", "theirs first");
const std::string b2 = entry("2026/12/16 9:45:00", "theirs second");
const std::string edited = entry("2026/12/01 8:00:00", "old one, mended") + entry("2026/11/30 7:00:00", "older\r\ntwo lines");
// Bytes that are not valid UTF-8, with 0x5c (an ASCII backslash) among them; the merge has to
// carry them through unchanged.
const std::string sjis = entry("2026/12/16 9:50:00", "\x83\x5c\x83\x74\x83\x67 \x95\x5c");

// Where both sides changed the same lines, both versions stay, in an order that cannot depend on
// which side is ours, or the swapped merge would differ. A date without a time sorts as midnight,
// below 00:30 of that day. A bracketed stamp inside an entry's text neither splits the entry nor
// moves it: the entry of 9:30:05 stays whole below b1 of 9:35.
INSTANTIATE_TEST_SUITE_P(
    Cases, JournalMergeTest,
    ::testing::Values(
        MergeCase{"TheirsOnlyChanged", oldPart, oldPart, b1 + oldPart, b1 + oldPart, 1, false, false},
        MergeCase{"OursOnlyChanged", oldPart, a1 + oldPart, oldPart, a1 + oldPart, 0, false, false},
        MergeCase{"BothAddedOnTop", oldPart, a2 + a1 + oldPart, b2 + b1 + oldPart, b2 + a2 + b1 + a1 + oldPart, 2, false, false},
        MergeCase{"TheSameEntryAddedOnBoth", oldPart, b1 + a1 + oldPart, b1 + oldPart, b1 + a1 + oldPart, 0, false, false},
        MergeCase{"AnAncestorOlderThanTheTrueOne", oldPart, a1 + oldPart, b1 + a1 + oldPart, b1 + a1 + oldPart, 1, false, false},
        MergeCase{"EditAgainstAdd", oldPart, edited, b1 + oldPart, b1 + edited, 1, false, false},
        MergeCase{"AddAgainstEdit", oldPart, a1 + oldPart, edited, a1 + edited, 0, true, false},
        MergeCase{"OneSideCleared", oldPart, "", b1 + oldPart, b1, 1, false, false},
        MergeCase{"TheSameLinesChangedAlike", oldPart, edited, edited, edited, 0, false, false},
        MergeCase{"TheSameLinesChangedDifferently", oldPart, edited,
                  entry("2026/12/01 8:00:00", "old one, theirs") + entry("2026/11/30 7:00:00", "older\r\ntwo lines"),
                  "[2026/12/01 8:00:00]\r\nold one, mended\r\nold one, theirs\r\n\r\n" + entry("2026/11/30 7:00:00", "older\r\ntwo lines"),
                  0, true, true},
        MergeCase{"HeaderlessTextOnBothTops", oldPart, "ours, no header\r\n" + oldPart, "theirs, no header\r\n" + oldPart,
                  "ours, no header\r\ntheirs, no header\r\n" + oldPart, 1, false, true},
        MergeCase{"ShiftJisBytes", oldPart, sjis + oldPart, b1 + oldPart, sjis + b1 + oldPart, 1, false, false},
        MergeCase{"DateOnlyAndOtherLocales", oldPart, entry("2026/12/16", "midnight") + oldPart,
                  entry("12/16/2026 1:00:00 PM", "afternoon, US") + entry("16.12.2026 00:30:00", "half past midnight") + oldPart,
                  entry("12/16/2026 1:00:00 PM", "afternoon, US") + entry("16.12.2026 00:30:00", "half past midnight")
                      + entry("2026/12/16", "midnight") + oldPart,
                  2, false, false},
        MergeCase{"TextThatOnlyLooksLikeAHeader", oldPart,
                  entry("2026/12/16 9:30:05", "before\r\n\r\n[2026/12/20 1:00:00]\r\nafter") + oldPart, b1 + oldPart,
                  b1 + entry("2026/12/16 9:30:05", "before\r\n\r\n[2026/12/20 1:00:00]\r\nafter") + oldPart, 1, false, false},
        MergeCase{"NoAncestorAtAll", "", a1, b1, b1 + a1, 1, false, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(JournalMerge, AConflictCopyFoldedTwiceAddsNothing)
{
    const std::string ours = a2 + a1 + oldPart;
    const std::string copy = b1 + oldPart;
    const JournalMerge once = mergeJournals(oldPart, ours, copy);
    // The first result already holds b1, so the same copy has nothing new to give.
    const JournalMerge twice = mergeJournals(oldPart, once.text, copy);
    EXPECT_EQ(twice.text, once.text);
    EXPECT_EQ(twice.entriesTakenIn, 0u);
}

TEST(JournalMerge, WithoutAnAncestorWhatEitherAddedIsKept)
{
    const JournalMerge merge = mergeWithoutAncestor(a2 + a1 + oldPart, b1 + a1 + oldPart);
    // a1 and the old part are on both sides and appear once; of theirs only b1 is new, and it
    // sorts between a2 and a1.
    EXPECT_EQ(merge.text, a2 + b1 + a1 + oldPart);
    EXPECT_EQ(merge.entriesTakenIn, 1u);
    EXPECT_EQ(mergeWithoutAncestor(b1 + a1 + oldPart, a2 + a1 + oldPart).text, merge.text);
    EXPECT_EQ(mergeWithoutAncestor(oldPart, oldPart).text, oldPart);
}

TEST(JournalMerge, EditsFarApartOnBothSidesAreBothApplied)
{
    std::string ancestor;
    for (int day = 28; day >= 1; --day)
        ancestor += entry("2026/11/" + std::to_string(day) + " 12:00:00", "note of day " + std::to_string(day));
    std::string ours = ancestor;
    ours.replace(ours.find("note of day 27"), 14, "NOTE OF DAY 27");
    std::string theirs = b1 + ancestor;
    // The search includes the \r because "note of day 2" alone would first match day 28. Only 13
    // characters are replaced, so the \r stays.
    theirs.replace(theirs.find("note of day 2\r"), 13, "NOTE OF DAY 2");
    std::string expected = b1 + ancestor;
    expected.replace(expected.find("note of day 27"), 14, "NOTE OF DAY 27");
    expected.replace(expected.find("note of day 2\r"), 13, "NOTE OF DAY 2");
    const JournalMerge merge = mergeJournals(ancestor, ours, theirs);
    EXPECT_EQ(merge.text, expected);
    EXPECT_FALSE(merge.keptBothVersions);
    EXPECT_EQ(mergeJournals(ancestor, theirs, ours).text, expected);
}

} // namespace
} // namespace tormel
