#pragma once
// Finds a word in a text of any size, straight on its bytes: the next match from a place,
// the one before it, and how many there are, counted a stretch at a time so a caller can
// spread the count of a large text over many short turns. Bytes that are no UTF-8 are
// never part of a match and never stop a search. Not thread-safe: one search per thread.
#include "core/search/search_pattern.h"
#include "core/search/search_rules.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tormel {

struct Found {
    std::size_t start = 0;
    std::size_t length = 0;
    bool operator==(const Found &) const = default;
};

class TextSearch {
public:
    // A word's plan (searchPlanFor): its rarest character found with memchr first, the
    // pattern only where that character is.
    TextSearch(const SearchPlan &plan, bool ignoreCase);
    // pattern: what searchPatternFor gives, or a romaji reading's pattern. Both throw
    // std::invalid_argument when it is no pattern at all.
    TextSearch(const std::string &pattern, bool ignoreCase);
    ~TextSearch();
    TextSearch(const TextSearch &) = delete;
    TextSearch &operator=(const TextSearch &) = delete;

    // The first match that starts at or after from, and no later than lastStart: a search
    // can be cut into stretches that each cost no more than their length.
    std::optional<Found> next(std::string_view text, std::size_t from,
                              std::size_t lastStart = std::string_view::npos) const;
    // The last match that starts in [from, before), each after the one before it from `from`.
    std::optional<Found> lastIn(std::string_view text, std::size_t from, std::size_t before) const;

    // Counts the matches that start in [from, to), each after the one before it; *resume is
    // where the count of the next stretch goes on (a match may end beyond `to`). With
    // starts, each match's start is added to it.
    std::size_t count(std::string_view text, std::size_t from, std::size_t to, std::size_t *resume,
                      std::vector<std::size_t> *starts = nullptr) const;

private:
    // Where each of the anchor's bytes is next, as far as memchr has looked: one run of
    // searches through a text (a count) looks at each byte once, not once per match.
    struct AnchorScan {
        std::vector<std::size_t> nextAt, lookedTo;
    };
    std::optional<Found> nextIn(std::string_view text, std::size_t from, std::size_t lastStart, AnchorScan &scan) const;
    std::optional<Found> nextByPattern(std::string_view text, std::size_t from, std::size_t lastStart) const;
    std::optional<Found> nextByAnchor(std::string_view text, std::size_t from, std::size_t lastStart, AnchorScan &scan) const;
    struct Compiled;
    std::unique_ptr<Compiled> compiled_;
};

} // namespace tormel
