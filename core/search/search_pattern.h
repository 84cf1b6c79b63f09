#pragma once
// A word to find, written as the pattern that finds every form the rules allow: each
// character becomes the set of its equivalents (full and half width, hiragana and katakana),
// each spelled as a code point so that nothing in the word is read as pattern syntax. A
// line break in the word matches any line break. Case is left to the matcher.
#include "core/search/search_rules.h"

#include <string>
#include <string_view>

namespace tormel {

// word is UTF-8; bytes that are not are dropped. The result is a PCRE2 pattern.
std::string searchPatternFor(std::string_view word, const SearchRules &rules);

} // namespace tormel
