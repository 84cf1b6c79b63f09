#include "core/search/text_search.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace tormel {

struct TextSearch::Compiled {
    // The pieces after the first are compiled when a match first needs them: a long word
    // costs its first piece only until its start is found.
    std::vector<std::string> patterns;
    std::uint32_t options = 0;
    std::vector<pcre2_code *> pieces;
    pcre2_match_data *match = nullptr;
    pcre2_match_context *context = nullptr;
    pcre2_jit_stack *stack = nullptr;
    std::vector<std::string> anchorForms;
    std::vector<std::size_t> anchorKeys;
    std::vector<unsigned char> anchorBytes;
    std::size_t anchorLeast = 0, anchorMost = 0;
    ~Compiled()
    {
        pcre2_jit_stack_free(stack);
        pcre2_match_context_free(context);
        pcre2_match_data_free(match);
        for (pcre2_code *piece : pieces)
            pcre2_code_free(piece);
    }
};

namespace {

pcre2_code *compiled(const std::string &pattern, std::uint32_t options)
{
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    pcre2_code *code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options, &error,
                                     &errorOffset, nullptr);
    if (!code)
        throw std::invalid_argument("not a search pattern: " + pattern.substr(0, 200));
    pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
    return code;
}

} // namespace

TextSearch::TextSearch(const SearchPlan &plan, bool ignoreCase)
    : compiled_(std::make_unique<Compiled>())
{
    if (plan.pieces.empty())
        throw std::invalid_argument("no word to find");
    // Invalid UTF-8 in the text is skipped, never an error; the JIT makes a 100 MB journal a
    // matter of a memory scan. The pieces after the first go on where the one before ended.
    const std::uint32_t options = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_UCP | PCRE2_USE_OFFSET_LIMIT |
                                  (ignoreCase && plan.caseMatters ? PCRE2_CASELESS : 0u);
    compiled_->patterns = plan.pieces;
    compiled_->options = options | PCRE2_ANCHORED;
    compiled_->pieces.assign(plan.pieces.size(), nullptr);
    compiled_->pieces.front() = compiled(plan.pieces.front(), options);
    compiled_->match = pcre2_match_data_create(1, nullptr);
    compiled_->context = pcre2_match_context_create(nullptr);
    // A reading's pattern can nest deeply: room to grow beyond the JIT's 32 KiB default.
    compiled_->stack = pcre2_jit_stack_create(32 * 1024, 8 * 1024 * 1024, nullptr);
    pcre2_jit_stack_assign(compiled_->context, nullptr, compiled_->stack);
    // A pattern whose every match starts with one code unit is already found by memchr
    // inside PCRE2: the anchor would only add its own pass.
    std::uint32_t firstCodeType = 0;
    pcre2_pattern_info(compiled_->pieces.front(), PCRE2_INFO_FIRSTCODETYPE, &firstCodeType);
    if (firstCodeType == 1)
        return;
    compiled_->anchorForms = plan.anchorForms;
    compiled_->anchorKeys = plan.anchorKeys;
    for (std::size_t i = 0; i < plan.anchorForms.size(); ++i) {
        const auto key = static_cast<unsigned char>(plan.anchorForms[i][plan.anchorKeys[i]]);
        if (std::find(compiled_->anchorBytes.begin(), compiled_->anchorBytes.end(), key) == compiled_->anchorBytes.end())
            compiled_->anchorBytes.push_back(key);
    }
    compiled_->anchorLeast = plan.anchorLeast;
    compiled_->anchorMost = plan.anchorMost;
}

TextSearch::TextSearch(const std::string &pattern, bool ignoreCase)
    : TextSearch(SearchPlan{{pattern}, {}, {}, 0, 0}, ignoreCase)
{
}

TextSearch::~TextSearch() = default;

std::optional<Found> TextSearch::next(std::string_view text, std::size_t from, std::size_t lastStart) const
{
    AnchorScan scan;
    return nextIn(text, from, lastStart, scan);
}

std::optional<Found> TextSearch::nextIn(std::string_view text, std::size_t from, std::size_t lastStart, AnchorScan &scan) const
{
    if (from > text.size() || from > lastStart)
        return std::nullopt;
    if (compiled_->anchorBytes.empty())
        return nextByPattern(text, from, lastStart);
    return nextByAnchor(text, from, lastStart, scan);
}

std::optional<Found> TextSearch::nextByPattern(std::string_view text, std::size_t from, std::size_t lastStart) const
{
    const auto *subject = reinterpret_cast<PCRE2_SPTR>(text.data());
    while (from <= text.size() && from <= lastStart) {
        pcre2_set_offset_limit(compiled_->context, lastStart >= text.size() ? PCRE2_UNSET : lastStart);
        if (pcre2_match(compiled_->pieces.front(), subject, text.size(), from, 0, compiled_->match, compiled_->context) < 0)
            return std::nullopt;
        const PCRE2_SIZE *range = pcre2_get_ovector_pointer(compiled_->match);
        const std::size_t start = range[0];
        std::size_t end = range[1];
        // An empty match finds nothing a user could see.
        if (end == start)
            return std::nullopt;
        pcre2_set_offset_limit(compiled_->context, PCRE2_UNSET);
        bool whole = true;
        for (std::size_t i = 1; whole && i < compiled_->pieces.size(); ++i) {
            if (!compiled_->pieces[i])
                compiled_->pieces[i] = compiled(compiled_->patterns[i], compiled_->options);
            whole = pcre2_match(compiled_->pieces[i], subject, text.size(), end, 0, compiled_->match, compiled_->context) >= 0;
            if (whole)
                end = pcre2_get_ovector_pointer(compiled_->match)[1];
        }
        if (whole)
            return Found{start, end - start};
        from = start + 1;
    }
    return std::nullopt;
}

// Every match holds the anchor character in one of its forms, a known number of bytes from
// its start: memchr finds each form's rarest byte, far faster than the matcher can walk, and the
// matcher runs only in the few bytes before each.
std::optional<Found> TextSearch::nextByAnchor(std::string_view text, std::size_t from, std::size_t lastStart,
                                              AnchorScan &scan) const
{
    const Compiled &c = *compiled_;
    const char *data = text.data();
    const std::size_t size = text.size();
    // Where an anchor's last byte can be, at the latest, for a match that starts by lastStart.
    std::size_t longestForm = 0;
    for (const std::string &form : c.anchorForms)
        longestForm = std::max(longestForm, form.size());
    const std::size_t scanEnd = lastStart >= size ? size : std::min(size, lastStart + c.anchorMost + longestForm);
    const std::size_t scanFrom = std::min(size, from + c.anchorLeast);
    std::vector<std::size_t> &nextAt = scan.nextAt, &lookedTo = scan.lookedTo;
    if (nextAt.size() != c.anchorBytes.size()) {
        nextAt.assign(c.anchorBytes.size(), 0);
        lookedTo.assign(c.anchorBytes.size(), 0);
    }
    // nextAt[i] is the byte's first place at or after where the last look began, lookedTo[i]
    // how far that look went (size when it found it).
    auto seek = [&](std::size_t i, std::size_t at) {
        const void *hit = at < scanEnd ? std::memchr(data + at, c.anchorBytes[i], scanEnd - at) : nullptr;
        nextAt[i] = hit ? std::size_t(static_cast<const char *>(hit) - data) : size;
        lookedTo[i] = hit ? size : scanEnd;
    };
    for (std::size_t i = 0; i < nextAt.size(); ++i) {
        const bool known = nextAt[i] >= scanFrom && (nextAt[i] < size || lookedTo[i] >= scanEnd) && lookedTo[i] != 0;
        if (!known)
            seek(i, scanFrom);
    }
    std::size_t candidates = 0;
    while (true) {
        const std::size_t p = *std::min_element(nextAt.begin(), nextAt.end());
        if (p >= scanEnd)
            return std::nullopt;
        // Where the anchor is everywhere, the matcher alone is faster (and its cost bounded
        // by the length): no match starts before this candidate's earliest start.
        if (++candidates > 1024 && (p - scanFrom) / candidates < 64)
            return nextByPattern(text, std::max(from, p > c.anchorMost + longestForm ? p - c.anchorMost - longestForm : 0), lastStart);
        for (std::size_t f = 0; f < c.anchorForms.size(); ++f) {
            const std::string &form = c.anchorForms[f];
            const std::size_t key = c.anchorKeys[f];
            if (static_cast<unsigned char>(form[key]) != static_cast<unsigned char>(data[p]) || p < key)
                continue;
            const std::size_t anchor = p - key;
            if (anchor < c.anchorLeast || anchor + form.size() > size || std::memcmp(data + anchor, form.data(), form.size()) != 0)
                continue;
            const std::size_t windowStart = std::max(from, anchor > c.anchorMost ? anchor - c.anchorMost : 0);
            const std::size_t windowEnd = std::min(lastStart, anchor - c.anchorLeast);
            if (windowStart <= windowEnd) {
                if (const auto found = nextByPattern(text, windowStart, windowEnd))
                    return found;
            }
        }
        for (std::size_t i = 0; i < nextAt.size(); ++i) {
            if (nextAt[i] == p)
                seek(i, p + 1);
        }
    }
}

std::optional<Found> TextSearch::lastIn(std::string_view text, std::size_t from, std::size_t before) const
{
    std::optional<Found> last;
    if (before == 0 || from >= before)
        return last;
    AnchorScan scan;
    for (auto found = nextIn(text, from, before - 1, scan); found;
         found = nextIn(text, found->start + found->length, before - 1, scan))
        last = found;
    return last;
}

std::size_t TextSearch::count(std::string_view text, std::size_t from, std::size_t to, std::size_t *resume,
                              std::vector<std::size_t> *starts) const
{
    std::size_t matches = 0;
    std::size_t at = from;
    AnchorScan scan;
    while (at < to) {
        const auto found = nextIn(text, at, to - 1, scan);
        if (!found)
            break;
        ++matches;
        if (starts)
            starts->push_back(found->start);
        at = found->start + found->length;
    }
    *resume = std::max(at, to);
    return matches;
}

} // namespace tormel
