#pragma once
// Two versions of one newest-first journal, each changed on its own machine since a version
// both once had (the ancestor), made into one. The journal is free text: the merge works on
// its lines as bytes (CR LF or LF ends a line), whatever they hold. Entries added on top on
// both sides are interleaved newest first by their headers; what both sides changed alike
// counts once; what both changed differently is kept twice, one version after the other,
// and said. The result never depends on which side is called ours: both machines compute
// the same bytes, so a sync tool sees no new clash.
#include <cstddef>
#include <string>
#include <string_view>

namespace tormel {

struct JournalMerge {
    std::string text;
    // Entries of theirs that ours did not have.
    std::size_t entriesTakenIn = 0;
    // Theirs changed or removed text that was there before, not only added on top.
    bool olderTextChanged = false;
    // Both sides changed the same lines differently: both versions are in the text.
    bool keptBothVersions = false;
};

JournalMerge mergeJournals(std::string_view ancestor, std::string_view ours, std::string_view theirs);

// Two versions of which no ancestor is known (a sync tool's conflict copy, a machine without
// its state): the lines both end with stand in for one, so whatever either holds above them is
// kept, entries both hold once.
JournalMerge mergeWithoutAncestor(std::string_view ours, std::string_view theirs);

} // namespace tormel
