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

// The pattern of one character of the canonical word.
std::string characterPattern(char32_t c, const SearchRules &rules)
{
    if (c == U'\n')
        return "(?:\\r\\n|\\n|\\r)";
    const std::vector<Variant> variants = equivalents(c, rules);
    if (variants.size() == 1)
        return spelled(variants.front());
    std::string pattern = "(?:";
    for (std::size_t i = 0; i < variants.size(); ++i)
        pattern += (i ? "|" : "") + spelled(variants[i]);
    return pattern + ")";
}

std::string utf8(const std::u32string &text)
{
    std::string bytes;
    for (const char32_t c : text) {
        if (c < 0x80) {
            bytes += char(c);
        } else if (c < 0x800) {
            bytes += char(0xC0 | (c >> 6));
            bytes += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            bytes += char(0xE0 | (c >> 12));
            bytes += char(0x80 | ((c >> 6) & 0x3F));
            bytes += char(0x80 | (c & 0x3F));
        } else {
            bytes += char(0xF0 | (c >> 18));
            bytes += char(0x80 | ((c >> 12) & 0x3F));
            bytes += char(0x80 | ((c >> 6) & 0x3F));
            bytes += char(0x80 | (c & 0x3F));
        }
    }
    return bytes;
}

// Characters whose every form the matcher may take is known here: ASCII and its full-width
// forms (whose only other cases are these and, for k and s, the Kelvin sign and the long s),
// kana and ideographs, which have no case.
bool formsKnown(char32_t c)
{
    return (c >= 0x21 && c <= 0x7E) || (c >= 0xFF01 && c <= 0xFF9F) || (c >= 0x3001 && c <= 0x30FF) ||
           (c >= 0x4E00 && c <= 0x9FFF);
}

std::vector<std::string> formsOf(char32_t c, const SearchRules &rules)
{
    std::vector<Variant> forms;
    for (Variant &variant : equivalents(c, rules)) {
        if (rules.ignoreCase && variant.size() == 1) {
            const char32_t v = variant.front();
            const char32_t lower = v >= 0xFF01 ? 0xFF41 : U'a', upper = v >= 0xFF01 ? 0xFF21 : U'A';
            if (v >= lower && v < lower + 26)
                add(forms, Variant(1, v - lower + upper));
            if (v >= upper && v < upper + 26)
                add(forms, Variant(1, v - upper + lower));
            if (v == U'k' || v == U'K')
                add(forms, Variant(1, 0x212A));
            if (v == U's' || v == U'S')
                add(forms, Variant(1, 0x017F));
        }
        add(forms, std::move(variant));
    }
    std::vector<std::string> bytes;
    for (const Variant &form : forms)
        bytes.push_back(utf8(form));
    return bytes;
}

// How often a byte comes in a Japanese journal with some ASCII in it: a rough guide to which
// character of the word is the rarest, and which of its bytes.
double byteFrequency(unsigned char b)
{
    if (b >= 0x80 && b <= 0xBF)
        return 1.0; // a continuation byte: about evenly spread
    if (b == 0xE3)
        return 12.0; // kana and CJK punctuation
    if (b >= 0xE4 && b <= 0xE9)
        return 3.0; // ideographs
    if (b == 0xEF)
        return 0.4; // full-width forms
    if (b >= 0x80)
        return 0.2;
    if (b == ' ' || b == '\r' || b == '\n')
        return 6.0;
    static constexpr std::string_view common = "etaoinsrhldcu", middling = "mfpgwybv0123456789.:-/", rare = "kjxqz";
    const char lower = char(b >= 'A' && b <= 'Z' ? b + 32 : b);
    const double scale = lower != char(b) ? 0.3 : 1.0;
    if (common.find(lower) != std::string_view::npos)
        return 3.0 * scale;
    if (middling.find(lower) != std::string_view::npos)
        return 1.2 * scale;
    if (rare.find(lower) != std::string_view::npos)
        return 0.15 * scale;
    return 0.5;
}

} // namespace

std::string searchPatternFor(std::string_view word, const SearchRules &rules)
{
    std::string pattern;
    for (const char32_t c : canonical(decoded(word)))
        pattern += characterPattern(c, rules);
    return pattern;
}

SearchPlan searchPlanFor(std::string_view word, const SearchRules &rules)
{
    // Small enough that neither the compiled pattern nor the matcher's stack can run out.
    constexpr std::size_t piece = 128;
    const std::u32string characters = canonical(decoded(word));
    SearchPlan plan;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        if (i % piece == 0)
            plan.pieces.emplace_back();
        plan.pieces.back() += characterPattern(characters[i], rules);
    }
    plan.caseMatters = std::any_of(characters.begin(), characters.end(), [](char32_t c) {
        const bool letter = (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || (c >= 0xFF21 && c <= 0xFF3A) ||
                            (c >= 0xFF41 && c <= 0xFF5A);
        return letter || !(formsKnown(c) || c == U'\n' || c == U' ' || c == 0x3000);
    });
    // The anchor is sought in the first piece, which starts every match.
    double rarest = 1e9;
    std::size_t least = 0, most = 0;
    for (std::size_t i = 0; i < std::min(characters.size(), piece); ++i) {
        const char32_t c = characters[i];
        if (formsKnown(c)) {
            std::vector<std::string> forms = formsOf(c, rules);
            std::vector<unsigned char> keyBytes;
            std::vector<std::size_t> keys;
            double frequency = 0;
            for (const std::string &form : forms) {
                std::size_t key = form.size() - 1;
                for (std::size_t k = 0; k < form.size(); ++k) {
                    if (byteFrequency(static_cast<unsigned char>(form[k])) < byteFrequency(static_cast<unsigned char>(form[key])))
                        key = k;
                }
                keys.push_back(key);
                const auto byte = static_cast<unsigned char>(form[key]);
                if (std::find(keyBytes.begin(), keyBytes.end(), byte) == keyBytes.end()) {
                    keyBytes.push_back(byte);
                    frequency += byteFrequency(byte);
                }
            }
            if (frequency < rarest) {
                rarest = frequency;
                plan.anchorForms = std::move(forms);
                plan.anchorKeys = std::move(keys);
                plan.anchorLeast = least;
                plan.anchorMost = most;
            }
        }
        // A character is one to four bytes, a half-width letter with its mark two characters,
        // a line break one or two bytes.
        least += 1;
        most += c == U'\n' ? 2 : 8;
    }
    return plan;
}

} // namespace tormel
