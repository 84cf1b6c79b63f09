/*
 * Builds the benchmarks' sample texts by joining phrases from two fixed tables in an order drawn
 * from a seeded generator. Each call starts a generator of its own, so earlier calls cannot change
 * a result. Both builders append until the size is reached, then cut at a character and pad to the
 * exact length.
 */
#include "bench/memory_text.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string_view>

namespace tormel::bench {
namespace {

constexpr std::array<std::string_view, 12> japanesePhrases{
    "会議の議事録をまとめる", "明日の打ち合わせは十時から", "買い物：牛乳、卵、食パン",
    "請求書の締め切りは月末", "新しい設定ファイルを確認した", "東京駅で待ち合わせ",
    "メモ帳に貼り付けておく", "来週の予定を調整中", "資料の誤字を直すこと",
    "電話番号を控えた", "ふと思いついたアイデア", "図書館の本を返却する",
};
constexpr std::array<std::string_view, 12> asciiPhrases{
    "TODO: check the build log", "https://example.org/notes/2024", "call back at 3pm",
    "ssh build@10.0.0.12", "git log --oneline | head", "meeting room B-204",
    "ISBN 978-4-00-000000-0", "price 1,980 yen incl. tax", "ref #4711",
    "user=guest pass=********", "v1.2.3 released", "print(\"hello\")",
};

// Same seed, same bytes: every run measures the same text.
class Lines {
public:
    std::string line()
    {
        std::string text;
        const int pieces = 1 + static_cast<int>(random_() % 3);
        for (int i = 0; i < pieces; ++i) {
            if (i > 0)
                text += ' ';
            // One draw picks the table, the next the phrase: adding or reordering phrases changes
            // the generated texts, so figures taken before and after no longer compare.
            text += random_() % 2 ? japanesePhrases[random_() % japanesePhrases.size()]
                                  : asciiPhrases[random_() % asciiPhrases.size()];
        }
        return text;
    }
    std::uint32_t next() { return random_(); }

private:
    std::minstd_rand random_{20040517};
};

// Cuts a UTF-8 text to at most `size` bytes without splitting a character.
void cutAtCharacter(std::string &text, std::size_t size)
{
    if (text.size() <= size)
        return;
    // text[size] is the first byte to drop; while it is a UTF-8 continuation byte, the cut moves
    // back. "会議" cut to 4 bytes keeps 3, the whole first character.
    while (size > 0 && (static_cast<unsigned char>(text[size]) & 0xC0) == 0x80)
        --size;
    text.resize(size);
}

} // namespace

std::string memoryText(std::size_t size)
{
    Lines lines;
    std::string text;
    // The spare 1024 bytes hold the last entry's overshoot, so appending never reallocates.
    text.reserve(size + 1024);
    for (unsigned entry = 0; text.size() < size; ++entry) {
        // Newest first: the dates run backwards through the text.
        char stamp[40];
        // Each remainder is below the number it is taken from, so the unsigned subtractions cannot
        // wrap. Entry 1 gives [2024/12/28 22:58:07].
        std::snprintf(stamp, sizeof stamp, "[%u/%02u/%02u %u:%02u:%02u]\r\n", 2024 - entry / 4000 % 100,
                      12 - entry / 300 % 12, 28 - entry / 10 % 28, 23 - entry % 24, 59 - entry % 60,
                      entry * 7 % 60);
        text += stamp;
        const std::uint32_t count = 1 + lines.next() % 5;
        for (std::uint32_t i = 0; i < count; ++i)
            text += lines.line() + "\r\n";
        text += "\r\n";
    }
    cutAtCharacter(text, size);
    text.append(size - text.size(), '.');
    return text;
}

std::string inputText(std::size_t size)
{
    Lines lines;
    std::string text;
    while (text.size() < size)
        text += lines.line() + "\r\n";
    cutAtCharacter(text, size);
    // A cut character leaves the input short: fill up with ASCII.
    text.append(size - text.size(), '.');
    return text;
}

} // namespace tormel::bench
