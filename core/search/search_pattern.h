#pragma once
// A word to find, written as the pattern that finds every form the rules allow: each
// character becomes the set of its equivalents (full and half width, hiragana and katakana),
// each spelled as a code point so that nothing in the word is read as pattern syntax. A
// line break in the word matches any line break. Case is left to the matcher.
#include "core/search/search_rules.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tormel {

// word is UTF-8; bytes that are not are dropped. The result is a PCRE2 pattern.
std::string searchPatternFor(std::string_view word, const SearchRules &rules);

// The same word as a search plan: the pattern in pieces of a bounded size, matched one after
// the other (a long word never outgrows the matcher's limits), and the word's rarest
// character in every form it can take, so that a search can skip to where it may be.
struct SearchPlan {
    std::vector<std::string> pieces;
    // UTF-8 forms of the rarest character (case included); empty when no character's forms
    // are all known. Each form's rarest byte is the one to look for: its place in the form.
    std::vector<std::string> anchorForms;
    std::vector<std::size_t> anchorKeys;
    // How many bytes of the match can come before that character, at least and at most.
    std::size_t anchorLeast = 0, anchorMost = 0;
    // Whether any character of the word has another case: a caseless match of one that has
    // none (東京駅) gives up the matcher's skip to its first byte, for nothing.
    bool caseMatters = true;
};
SearchPlan searchPlanFor(std::string_view word, const SearchRules &rules);

} // namespace tormel
