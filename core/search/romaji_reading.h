#pragma once
// A word's reading in romaji as the pattern that finds it written in kanji, hiragana or
// katakana ("nihon" finds 日本, にほん, ニホン), from the migemo dictionary Debian installs
// with cmigemo-common. Without the dictionary there is no reading, and a reason to show.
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

    // Why there can be no reading from this dictionary (it is missing), or nothing when there
    // may be one: asked before the dictionary is loaded, which takes a moment.
    static std::optional<std::string> missing(const std::string &dictionary);

    // The reading from this dictionary, or nothing when it cannot be read; *why says why.
    static std::unique_ptr<RomajiReading> open(const std::string &dictionary, std::string *why);
    ~RomajiReading();
    RomajiReading(const RomajiReading &) = delete;
    RomajiReading &operator=(const RomajiReading &) = delete;

    // A PCRE2 pattern for every writing of the reading; empty for an empty reading.
    std::string patternFor(std::string_view romaji) const;

private:
    explicit RomajiReading(_migemo *migemo) : migemo_(migemo) {}
    _migemo *migemo_;
};

} // namespace tormel
