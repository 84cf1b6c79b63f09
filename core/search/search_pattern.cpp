#include "core/search/search_pattern.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

namespace tormel {

namespace {

using Variant = std::u32string;

// Half-width katakana and punctuation, U+FF61 to U+FF9F, as their full-width forms.
constexpr std::array<char32_t, 63> fullWidthOfHalf = {
    U'。', U'「', U'」', U'、', U'・', U'ヲ', U'ァ', U'ィ', U'ゥ', U'ェ', U'ォ', U'ャ', U'ュ', U'ョ', U'ッ', U'ー',
    U'ア', U'イ', U'ウ', U'エ', U'オ', U'カ', U'キ', U'ク', U'ケ', U'コ', U'サ', U'シ', U'ス', U'セ', U'ソ', U'タ',
    U'チ', U'ツ', U'テ', U'ト', U'ナ', U'ニ', U'ヌ', U'ネ', U'ノ', U'ハ', U'ヒ', U'フ', U'ヘ', U'ホ', U'マ', U'ミ',
    U'ム', U'メ', U'モ', U'ヤ', U'ユ', U'ヨ', U'ラ', U'リ', U'ル', U'レ', U'ロ', U'ワ', U'ン', U'゛', U'゜',
};
constexpr char32_t firstHalfWidth = 0xFF61, lastHalfWidth = 0xFF9F;
constexpr char32_t voicedMark = 0xFF9E, semiVoicedMark = 0xFF9F;

// Signs beside the ASCII range with full-width forms U+FFE0 to U+FFE6.
constexpr std::array<std::pair<char32_t, char32_t>, 7> signs = {{
    {0x00A2, 0xFFE0}, {0x00A3, 0xFFE1}, {0x00AC, 0xFFE2}, {0x00AF, 0xFFE3},
    {0x00A6, 0xFFE4}, {0x00A5, 0xFFE5}, {0x20A9, 0xFFE6},
}};

bool isHalfWidthKana(char32_t c) { return c >= firstHalfWidth && c <= lastHalfWidth; }
bool isHiragana(char32_t c) { return c >= 0x3041 && c <= 0x3096; }
bool isKatakana(char32_t c) { return c >= 0x30A1 && c <= 0x30F6; }

// A katakana with a voiced or semi-voiced mark, from the letter and the half-width mark:
// カ and ﾞ make ガ; 0 when the letter takes no such mark.
char32_t marked(char32_t base, char32_t mark)
{
    static constexpr std::u32string_view voicedBases = U"カキクケコサシスセソタチツテトハヒフヘホ";
    static constexpr std::u32string_view semiVoicedBases = U"ハヒフヘホ";
    if (mark == voicedMark) {
        if (voicedBases.find(base) != std::u32string_view::npos)
            return base + 1;
        if (base == U'ウ')
            return U'ヴ';
        if (base == U'ワ')
            return U'ヷ';
        if (base == U'ヲ')
            return U'ヺ';
    }
    if (mark == semiVoicedMark && semiVoicedBases.find(base) != std::u32string_view::npos)
        return base + 2;
    return 0;
}

// The half-width spelling of a full-width katakana or sign, if it has one.
Variant halfWidthOf(char32_t c)
{
    for (char32_t half = firstHalfWidth; half <= lastHalfWidth; ++half) {
        const char32_t full = fullWidthOfHalf[half - firstHalfWidth];
        if (full == c)
            return Variant(1, half);
        for (const char32_t mark : {voicedMark, semiVoicedMark}) {
            if (marked(full, mark) == c && c != 0)
                return Variant{half, mark};
        }
    }
    return {};
}

std::u32string decoded(std::string_view utf8)
{
    std::u32string text;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const int length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
        if (length == 0 || i + std::size_t(length) > utf8.size()) {
            ++i;
            continue;
        }
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        bool whole = true;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + std::size_t(k)]);
            whole = whole && (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        if (whole)
            text += c;
        i += whole ? std::size_t(length) : 1;
    }
    return text;
}

// Half-width katakana become full-width, a mark joining the letter before it; line breaks
// of any kind become one LF.
std::u32string canonical(const std::u32string &word)
{
    std::u32string result;
    for (std::size_t i = 0; i < word.size(); ++i) {
        char32_t c = word[i];
        if (c == U'\r') {
            if (i + 1 < word.size() && word[i + 1] == U'\n')
                ++i;
            c = U'\n';
        } else if (isHalfWidthKana(c)) {
            c = fullWidthOfHalf[c - firstHalfWidth];
            if (i + 1 < word.size() && (word[i + 1] == voicedMark || word[i + 1] == semiVoicedMark)) {
                if (const char32_t joined = marked(c, word[i + 1])) {
                    c = joined;
                    ++i;
                }
            }
        }
        result += c;
    }
    return result;
}

void add(std::vector<Variant> &variants, Variant variant)
{
    if (!variant.empty() && std::find(variants.begin(), variants.end(), variant) == variants.end())
        variants.push_back(std::move(variant));
}

std::vector<Variant> equivalents(char32_t c, const SearchRules &rules)
{
    std::vector<Variant> variants{Variant(1, c)};
    if (rules.kanaAlike) {
        if (isHiragana(c))
            add(variants, Variant(1, c + 0x60));
        else if (isKatakana(c) && c <= 0x30F6 && isHiragana(c - 0x60))
            add(variants, Variant(1, c - 0x60));
    }
    if (rules.ignoreWidth) {
        for (std::size_t i = 0, known = variants.size(); i < known; ++i) {
            const char32_t v = variants[i].front();
            if (v >= 0x21 && v <= 0x7E)
                add(variants, Variant(1, v + 0xFEE0));
            else if (v >= 0xFF01 && v <= 0xFF5E)
                add(variants, Variant(1, v - 0xFEE0));
            else if (v == U' ')
                add(variants, Variant(1, 0x3000));
            else if (v == 0x3000)
                add(variants, Variant(1, U' '));
            for (const auto &[narrow, wide] : signs) {
                if (v == narrow)
                    add(variants, Variant(1, wide));
                else if (v == wide)
                    add(variants, Variant(1, narrow));
            }
            add(variants, halfWidthOf(v));
        }
    }
    return variants;
}

std::string codePoint(char32_t c)
{
    char text[16];
    std::snprintf(text, sizeof text, "\\x{%X}", unsigned(c));
    return text;
}

std::string spelled(const Variant &variant)
{
    std::string pattern;
    for (const char32_t c : variant)
        pattern += codePoint(c);
    // A lone half-width letter is not the start of a marked one: ｶ must not find ｶﾞ.
    if (variant.size() == 1 && isHalfWidthKana(variant.front()) && variant.front() < voicedMark)
        pattern += "(?!\\x{FF9E}|\\x{FF9F})";
    return pattern;
}

} // namespace

std::string searchPatternFor(std::string_view word, const SearchRules &rules)
{
    std::string pattern;
    for (const char32_t c : canonical(decoded(word))) {
        if (c == U'\n') {
            pattern += "(?:\\r\\n|\\n|\\r)";
            continue;
        }
        const std::vector<Variant> variants = equivalents(c, rules);
        if (variants.size() == 1) {
            pattern += spelled(variants.front());
            continue;
        }
        pattern += "(?:";
        for (std::size_t i = 0; i < variants.size(); ++i)
            pattern += (i ? "|" : "") + spelled(variants[i]);
        pattern += ")";
    }
    return pattern;
}

} // namespace tormel
