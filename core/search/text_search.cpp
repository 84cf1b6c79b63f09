#include "core/search/text_search.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <stdexcept>

namespace tormel {

struct TextSearch::Compiled {
    pcre2_code *code = nullptr;
    pcre2_match_data *match = nullptr;
    pcre2_match_context *context = nullptr;
    ~Compiled()
    {
        pcre2_match_context_free(context);
        pcre2_match_data_free(match);
        pcre2_code_free(code);
    }
};

TextSearch::TextSearch(const std::string &pattern, bool ignoreCase)
    : compiled_(std::make_unique<Compiled>())
{
    // Invalid UTF-8 in the text is skipped, never an error; the JIT makes a 100 MB journal a
    // matter of a memory scan.
    const std::uint32_t options = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_UCP | PCRE2_USE_OFFSET_LIMIT | (ignoreCase ? PCRE2_CASELESS : 0u);
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    compiled_->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options, &error,
                                    &errorOffset, nullptr);
    if (!compiled_->code)
        throw std::invalid_argument("not a search pattern: " + pattern);
    pcre2_jit_compile(compiled_->code, PCRE2_JIT_COMPLETE);
    compiled_->match = pcre2_match_data_create_from_pattern(compiled_->code, nullptr);
    compiled_->context = pcre2_match_context_create(nullptr);
}

TextSearch::~TextSearch() = default;

std::optional<Found> TextSearch::next(std::string_view text, std::size_t from, std::size_t lastStart) const
{
    if (from > text.size() || from > lastStart)
        return std::nullopt;
    pcre2_set_offset_limit(compiled_->context, lastStart >= text.size() ? PCRE2_UNSET : lastStart);
    const int result = pcre2_match(compiled_->code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), from, 0,
                                   compiled_->match, compiled_->context);
    if (result < 0)
        return std::nullopt;
    const PCRE2_SIZE *range = pcre2_get_ovector_pointer(compiled_->match);
    // An empty match finds nothing a user could see.
    if (range[1] == range[0])
        return std::nullopt;
    return Found{range[0], range[1] - range[0]};
}

// Forward searches over ever longer stretches before `before`, so a match near it costs
// little and one far back costs no more than twice a search from there.
std::optional<Found> TextSearch::previous(std::string_view text, std::size_t before) const
{
    before = std::min(before, text.size());
    std::size_t stretch = 64 * 1024;
    std::size_t searchedFrom = before;
    while (searchedFrom > 0) {
        const std::size_t from = before > stretch ? before - stretch : 0;
        std::optional<Found> last;
        for (auto found = next(text, from, searchedFrom - 1); found; found = next(text, found->start + found->length, searchedFrom - 1))
            last = found;
        if (last)
            return last;
        searchedFrom = from;
        stretch *= 2;
    }
    return std::nullopt;
}

std::size_t TextSearch::count(std::string_view text, std::size_t from, std::size_t to, std::size_t *resume) const
{
    std::size_t matches = 0;
    std::size_t at = from;
    while (at < to) {
        const auto found = next(text, at, to - 1);
        if (!found)
            break;
        ++matches;
        at = found->start + found->length;
    }
    *resume = std::max(at, to);
    return matches;
}

} // namespace tormel
