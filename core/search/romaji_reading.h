#pragma once
// A word's reading in romaji as the pattern that finds it written in kanji, hiragana or
// katakana ("nihon" finds 日本, にほん, ニホン), from the migemo dictionary Debian installs
// with cmigemo-common. Without a sound dictionary there is no reading, and a reason to show.
// open() may run on any thread (the window loads it on one of its own); a reading it gives is
// then used by one thread at a time.
#include "core/search/search_rules.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct _migemo;

namespace tormel {

class RomajiReading {
public:
    // Where Debian puts the UTF-8 dictionary.
    static constexpr const char *debianDictionary = "/usr/share/cmigemo/utf-8/migemo-dict";
    // The longest reading looked up, in characters, and the most capitalised syllables in
    // it: each of those opens a dictionary search of its own (about 6 ms and 4 KB of pattern),
    // and beyond these the lookup would hold the window.
    static constexpr std::size_t longestReading = 32;
    static constexpr std::size_t mostCapitals = 3;

    // Why there can be no reading from this dictionary (it is missing), or nothing when there
    // may be one: asked before the dictionary is loaded, which takes a moment.
    static std::optional<std::string> missing(const std::string &dictionary);
    // Why this dictionary cannot be used: missing, empty, or not a migemo dictionary (its
    // bytes are read through; migemo itself trusts them and can crash on a damaged one).
    static std::optional<std::string> unusable(const std::string &dictionary);

    // The reading from this dictionary, or nothing when it cannot be used; *why says why.
    static std::unique_ptr<RomajiReading> open(const std::string &dictionary, std::string *why);
    ~RomajiReading();
    RomajiReading(const RomajiReading &) = delete;
    RomajiReading &operator=(const RomajiReading &) = delete;

    // A PCRE2 pattern for every writing of the reading, each character of it under the width
    // and kana rules, every character of the word taken literally; empty for an empty reading.
    // A reading longer than longestReading, or with more capitals than mostCapitals, is cut
    // before the first character beyond them, and *cut says so.
    std::string patternFor(std::string_view romaji, const SearchRules &rules, bool *cut = nullptr) const;

private:
    explicit RomajiReading(_migemo *migemo) : migemo_(migemo) {}
    _migemo *migemo_;
};

} // namespace tormel
