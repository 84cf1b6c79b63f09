#pragma once
// How a search in the journal compares its words with the text: the way a Japanese user
// expects one word typed in different forms to be found.
namespace tormel {

struct SearchRules {
    bool ignoreCase = true;    // A matches a, Ａ matches ａ
    bool ignoreWidth = true;   // ABC matches ＡＢＣ, ｶﾞ matches ガ, a space matches an ideographic one
    bool kanaAlike = false;    // ひらがな matches カタカナ
    bool romaji = false;       // the word is a reading in romaji: "nihon" finds 日本, にほん, ニホン
    bool operator==(const SearchRules &) const = default;
};

} // namespace tormel
