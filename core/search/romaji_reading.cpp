/*
 * Turns a word typed in romaji into a search pattern by way of the migemo library. open() checks
 * the dictionary and the tables beside it before migemo loads them, then replaces migemo's
 * operators with control bytes. patternFor() asks migemo for the readings and rewrites the answer:
 * operators become pattern syntax, and characters go through searchPatternFor(). The two rely on
 * each other, since the answer can be read back only while those bytes mean operators and nothing
 * else. The object closes its migemo handle when it is destroyed.
 */
#include "core/search/romaji_reading.h"

#include "core/search/search_pattern.h"

#include <migemo.h>

#include <sys/stat.h>

#include <array>
#include <fstream>

namespace tormel {

namespace {

// The operators migemo writes, as bytes no dictionary and no word holds: its output is then
// read here, and every other character in it taken literally.
constexpr char orOperator = '\x01', groupIn = '\x02', groupOut = '\x03', setIn = '\x04', setOut = '\x05', gap = '\x06';

// Whole UTF-8, no NUL, no control characters but tab and line ends.
bool wellFormedText(std::string_view bytes)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            if (lead < 0x20 && lead != '\t' && lead != '\n' && lead != '\r')
                return false;
            ++i;
            continue;
        }
        // The high bits of the first byte give the length: 0xE3 is 1110 0011, so three bytes. 0
        // marks a byte that cannot begin a character, such as 0x80.
        const std::size_t length = (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
        // 0xC0 and 0xC1 could only begin overlong forms of ASCII. The length is checked against
        // the end here so that the loop below stays within the text.
        if (length == 0 || lead == 0xC0 || lead == 0xC1 || i + length > bytes.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80)
                return false;
        }
        i += length;
    }
    return true;
}

// Every line a comment, empty, or a key, a tab and what it stands for; *entries counts the
// last kind.
bool tableLines(std::string_view bytes, std::string_view comment, std::size_t *entries)
{
    *entries = 0;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t end = bytes.find('\n', at);
        // The last line may lack its line break; at then becomes size + 1, which ends the loop.
        if (end == std::string_view::npos)
            end = bytes.size();
        std::string_view line = bytes.substr(at, end - at);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        at = end + 1;
        if (line.empty() || line.substr(0, comment.size()) == comment)
            continue;
        const std::size_t tab = line.find('\t');
        // Refuses a line with no key, no tab, or nothing after the tab. "a", tab, "b" passes: the
        // tab is at 1 and the size is 3.
        if (tab == 0 || tab == std::string_view::npos || tab + 1 == line.size())
            return false;
        ++*entries;
    }
    return true;
}

// Missing is kept apart from Unreadable because a table beside the dictionary may be absent but
// not damaged.
enum class Reading { Missing, Unreadable, Sound };

Reading readWhole(const std::string &path, std::string *bytes)
{
    struct stat info {};
    // Tested before the file is opened, because opening a FIFO could block. A folder or a device
    // counts as Missing too.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return Reading::Missing;
    // Debian's is 5 MB; a file many times that size is no dictionary.
    if (info.st_size > 64 * 1024 * 1024)
        return Reading::Unreadable;
    std::ifstream in(path, std::ios::binary);
    bytes->assign(std::size_t(info.st_size), '\0');
    in.read(bytes->data(), info.st_size);
    // The size came from stat(), so a file that has shrunk since then gives a short read and is
    // not taken as Sound.
    return in && in.gcount() == info.st_size ? Reading::Sound : Reading::Unreadable;
}

std::string folderOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    // "/a/b/dict" gives "/a/b" and "dict" gives ".". "/dict" gives an empty string, which is still
    // right once the caller adds "/" and a name.
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

} // namespace

std::optional<std::string> RomajiReading::missing(const std::string &dictionary)
{
    struct stat info {};
    // Looks at the file's kind only and reads nothing, which makes this far cheaper than
    // unusable().
    if (::stat(dictionary.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return "ローマ字の辞書 " + dictionary + " がありません (パッケージ cmigemo-common)";
    return std::nullopt;
}

std::optional<std::string> RomajiReading::unusable(const std::string &dictionary)
{
    if (auto reason = missing(dictionary))
        return reason;
    const std::string damaged = "ローマ字の辞書 " + dictionary + " が壊れています (パッケージ cmigemo-common を入れ直してください)";
    std::string bytes;
    if (readWhole(dictionary, &bytes) != Reading::Sound)
        return "ローマ字の辞書 " + dictionary + " を読めません";
    std::size_t entries = 0;
    // An empty file needs its own test, as it would pass both checks below. One that holds only
    // comments is caught afterwards by its count of entries.
    if (bytes.empty())
        return "ローマ字の辞書 " + dictionary + " が空です (パッケージ cmigemo-common を入れ直してください)";
    if (!wellFormedText(bytes) || !tableLines(bytes, ";;", &entries))
        return damaged;
    if (entries == 0)
        return "ローマ字の辞書 " + dictionary + " が空です (パッケージ cmigemo-common を入れ直してください)";
    // migemo reads its tables beside the dictionary too, when they are there.
    for (const char *table : {"roma2hira.dat", "hira2kata.dat", "han2zen.dat", "zen2han.dat"}) {
        const std::string path = folderOf(dictionary) + "/" + table;
        const Reading read = readWhole(path, &bytes);
        if (read == Reading::Missing)
            continue;
        if (read == Reading::Unreadable || !wellFormedText(bytes) || !tableLines(bytes, "#", &entries))
            return "ローマ字の辞書の表 " + path + " が壊れています (パッケージ cmigemo-common を入れ直してください)";
    }
    return std::nullopt;
}

std::unique_ptr<RomajiReading> RomajiReading::open(const std::string &dictionary, std::string *why)
{
    // On failure the reason goes to *why, which must not be null then; on success *why is left as
    // it was.
    if (auto reason = unusable(dictionary)) {
        *why = *reason;
        return nullptr;
    }
    migemo *reading = migemo_open(dictionary.c_str());
    // migemo_open() can return an object whose dictionary did not load, so migemo_is_enable() is
    // asked as well. Such an object still has to be closed.
    if (!reading || !migemo_is_enable(reading)) {
        if (reading)
            migemo_close(reading);
        *why = "ローマ字の辞書 " + dictionary + " を読めません";
        return nullptr;
    }
    constexpr std::array<std::pair<int, char>, 6> operators{{{MIGEMO_OPINDEX_OR, orOperator},
                                                             {MIGEMO_OPINDEX_NEST_IN, groupIn},
                                                             {MIGEMO_OPINDEX_NEST_OUT, groupOut},
                                                             {MIGEMO_OPINDEX_SELECT_IN, setIn},
                                                             {MIGEMO_OPINDEX_SELECT_OUT, setOut},
                                                             {MIGEMO_OPINDEX_NEWLINE, gap}}};
    for (const auto &[index, byte] : operators) {
        // migemo takes an operator as a string, hence the closing 0 after the single byte.
        const unsigned char text[2] = {static_cast<unsigned char>(byte), 0};
        migemo_set_operator(reading, index, text);
    }
    return std::unique_ptr<RomajiReading>(new RomajiReading(reading));
}

RomajiReading::~RomajiReading()
{
    migemo_close(migemo_);
}

std::string RomajiReading::patternFor(std::string_view romaji, const SearchRules &rules, bool *cut) const
{
    // The word without control characters (they are migemo's operators here), cut to the
    // longest reading.
    std::string query;
    std::size_t characters = 0, capitals = 0;
    bool shortened = false;
    for (std::size_t i = 0; i < romaji.size(); ++i) {
        const auto byte = static_cast<unsigned char>(romaji[i]);
        // Dropped before the counts below, so control characters use up none of the permitted
        // length.
        if (byte < 0x20 || byte == 0x7F)
            continue;
        // Continuation bytes (10xxxxxx) are not counted, so the limit is in characters, not bytes.
        // The loop stops on the first byte of the character that goes too far, before adding it,
        // so the query never ends in the middle of one. Capitals have a limit of their own.
        if (((byte & 0xC0) != 0x80 && ++characters > longestReading) || (byte >= 'A' && byte <= 'Z' && ++capitals > mostCapitals)) {
            shortened = true;
            break;
        }
        query += char(byte);
    }
    // Set before the early returns, so a caller that passes a pointer gets an answer even when the
    // pattern is empty.
    if (cut)
        *cut = shortened;
    if (query.empty())
        return {};
    unsigned char *written = migemo_query(migemo_, reinterpret_cast<const unsigned char *>(query.c_str()));
    if (!written)
        return {};
    // Copied first, because the buffer is migemo's and has to go back through migemo_release().
    const std::string reading(reinterpret_cast<const char *>(written));
    migemo_release(migemo_, written);

    // migemo's output read back: its operators become the matcher's, its characters (taken
    // literally) each the set of their forms under the rules.
    std::string pattern;
    std::string literal;
    // Literal characters gather into a run that is converted as a whole. Each operator flushes it
    // first; otherwise the operator would land in the pattern ahead of the text it follows.
    auto flush = [&] {
        pattern += searchPatternFor(literal, rules);
        literal.clear();
    };
    for (std::size_t i = 0; i < reading.size(); ++i) {
        const char c = reading[i];
        if (c == setIn) {
            flush();
            // If the closing byte is missing, the rest of the answer counts as members and the
            // outer loop ends after this set.
            const std::size_t end = reading.find(setOut, i + 1);
            const std::string_view members = std::string_view(reading).substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
            // Members of one form stay one class (a dictionary set can hold hundreds of kanji),
            // the others become alternatives beside it.
            std::string single, several;
            for (std::size_t k = 0; k < members.size();) {
                std::size_t length = 1;
                // Takes in the continuation bytes so that a member is one whole character; a kana
                // of three bytes gives a length of 3.
                while (k + length < members.size() && (static_cast<unsigned char>(members[k + length]) & 0xC0) == 0x80)
                    ++length;
                const std::string member = searchPatternFor(members.substr(k, length), rules);
                // A form with a group in it cannot stand inside [...], where its brackets would be
                // plain characters. Plain X and Y beside a Z that becomes "(?:z1|z2)" give
                // "(?:[XY]|(?:z1|z2))".
                if (member.rfind("(?:", 0) == 0 || member.find('(') != std::string::npos)
                    several += "|" + member;
                else
                    single += member;
                k += length;
            }
            // (*FAIL) never matches and fills the first alternative when no member is plain. Left
            // empty, that alternative would match at every position. A set with no members adds
            // nothing.
            if (!single.empty() || !several.empty())
                pattern += "(?:" + (single.empty() ? std::string("(*FAIL)") : "[" + single + "]") + several + ")";
            // Leaves i on the closing byte, and the loop's own step then moves past it.
            i = end == std::string::npos ? reading.size() : end;
        } else if (c == orOperator || c == groupIn || c == groupOut || c == gap || c == setOut) {
            flush();
            // The bytes 02 A 01 B 03 become "(?:A|B)". The gap becomes "\s*", so a word is also
            // found where blanks or a line break split it. A closing set byte with no opening one
            // is dropped.
            pattern += c == orOperator ? "|" : c == groupIn ? "(?:" : c == groupOut ? ")" : c == gap ? "\\s*" : "";
        } else {
            literal += c;
        }
    }
    // The last run of characters has no operator after it to flush it.
    flush();
    return pattern;
}

} // namespace tormel
