#include "core/journal/journal_merge.h"
#include "core/journal/entry_order.h"
#include "core/journal/shared_ends.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>
#include <string.h> // memmem

namespace tormel {

namespace {

// A change of one side: the ancestor's bytes [ancestorBegin, ancestorEnd) became the side's
// bytes [sideBegin, sideEnd). Offsets are into the whole texts.
struct Hunk {
    std::size_t ancestorBegin;
    std::size_t ancestorEnd;
    std::size_t sideBegin;
    std::size_t sideEnd;

    bool isInsertion() const { return ancestorBegin == ancestorEnd; }
};

bool isLineStart(std::string_view text, std::size_t at)
{
    return at == 0 || at == text.size() || text[at - 1] == '\n';
}

// Moves the two ends of a shared tail forward until each starts a line in its text.
void toLineStarts(std::string_view a, std::size_t &aTail, std::string_view b, std::size_t &bTail)
{
    if (isLineStart(a, aTail) && isLineStart(b, bTail))
        return;
    const std::size_t newline = a.find('\n', aTail);
    const std::size_t skip = newline == std::string_view::npos ? a.size() - aTail : newline + 1 - aTail;
    aTail += skip;
    bTail += skip;
}

struct Lines {
    std::vector<std::string_view> text;
    std::vector<std::size_t> hash;
    std::vector<std::size_t> offset; // of each line in the whole text, and one past the last
};

Lines splitLines(std::string_view whole, std::size_t begin, std::size_t end)
{
    Lines lines;
    std::size_t at = begin;
    while (at < end) {
        const std::size_t newline = whole.find('\n', at);
        const std::size_t next = (newline == std::string_view::npos || newline >= end) ? end : newline + 1;
        lines.text.push_back(whole.substr(at, next - at));
        lines.hash.push_back(std::hash<std::string_view>{}(lines.text.back()));
        lines.offset.push_back(at);
        at = next;
    }
    lines.offset.push_back(end);
    return lines;
}

// Line edits beyond this many make one change of the whole differing stretch: the diff's
// memory grows with the square of the edits.
constexpr std::ptrdiff_t mostLineEdits = 2000;

// The shortest line edit script from a to b (Myers), as hunks; nothing when it would take
// more than mostLineEdits.
std::optional<std::vector<Hunk>> lineHunks(const Lines &a, const Lines &b)
{
    const auto n = static_cast<std::ptrdiff_t>(a.text.size());
    const auto m = static_cast<std::ptrdiff_t>(b.text.size());
    const auto same = [&](std::ptrdiff_t x, std::ptrdiff_t y) {
        return a.hash[static_cast<std::size_t>(x)] == b.hash[static_cast<std::size_t>(y)]
            && a.text[static_cast<std::size_t>(x)] == b.text[static_cast<std::size_t>(y)];
    };
    const std::ptrdiff_t most = std::min(n + m, mostLineEdits);
    std::vector<std::ptrdiff_t> furthest(static_cast<std::size_t>(2 * most + 3), 0);
    const auto at = [&](std::ptrdiff_t k) -> std::ptrdiff_t & { return furthest[static_cast<std::size_t>(k + most + 1)]; };
    std::vector<std::vector<std::ptrdiff_t>> trace; // furthest x per diagonal after each round
    std::ptrdiff_t rounds = -1;
    for (std::ptrdiff_t d = 0; d <= most && rounds < 0; ++d) {
        for (std::ptrdiff_t k = -d; k <= d; k += 2) {
            std::ptrdiff_t x = (k == -d || (k != d && at(k - 1) < at(k + 1))) ? at(k + 1) : at(k - 1) + 1;
            std::ptrdiff_t y = x - k;
            while (x < n && y < m && same(x, y)) {
                ++x;
                ++y;
            }
            at(k) = x;
            if (x >= n && y >= m)
                rounds = d;
        }
        trace.emplace_back(furthest.begin() + (most + 1 - d), furthest.begin() + (most + 1 + d + 1));
    }
    if (rounds < 0)
        return std::nullopt;

    // Back from the end: each round's one step, and the equal lines before it.
    std::vector<char> steps; // 'e' equal, 'd' a line of a dropped, 'i' a line of b put in; reversed
    std::ptrdiff_t x = n;
    std::ptrdiff_t y = m;
    for (std::ptrdiff_t d = rounds; d > 0; --d) {
        const std::vector<std::ptrdiff_t> &before = trace[static_cast<std::size_t>(d - 1)];
        const auto previous = [&](std::ptrdiff_t k) { return before[static_cast<std::size_t>(k + d - 1)]; };
        const std::ptrdiff_t k = x - y;
        const bool down = k == -d || (k != d && previous(k - 1) < previous(k + 1));
        const std::ptrdiff_t fromK = down ? k + 1 : k - 1;
        const std::ptrdiff_t fromX = previous(fromK);
        const std::ptrdiff_t fromY = fromX - fromK;
        while (x > fromX + (down ? 0 : 1) && y > fromY + (down ? 1 : 0)) {
            steps.push_back('e');
            --x;
            --y;
        }
        steps.push_back(down ? 'i' : 'd');
        x = fromX;
        y = fromY;
    }
    while (x > 0 && y > 0) {
        steps.push_back('e');
        --x;
        --y;
    }
    std::reverse(steps.begin(), steps.end());

    std::vector<Hunk> hunks;
    std::size_t ai = 0;
    std::size_t bi = 0;
    std::size_t step = 0;
    while (step < steps.size()) {
        if (steps[step] == 'e') {
            ++ai;
            ++bi;
            ++step;
            continue;
        }
        Hunk hunk{a.offset[ai], 0, b.offset[bi], 0};
        while (step < steps.size() && steps[step] != 'e') {
            if (steps[step] == 'd')
                ++ai;
            else
                ++bi;
            ++step;
        }
        hunk.ancestorEnd = a.offset[ai];
        hunk.sideEnd = b.offset[bi];
        hunks.push_back(hunk);
    }
    return hunks;
}

// Stretches at most this large are compared line by line; larger ones are first cut at
// anchors, blocks of the ancestor found again in the side.
constexpr std::size_t smallStretch = 256 * 1024;
constexpr std::size_t anchorSize = 4096;
// How far past the stretch an anchor is looked for: the most a side adds at one place that
// the merge still sees as an addition rather than as a change of everything after it.
constexpr std::size_t anchorReach = 8 * 1024 * 1024;

std::size_t nextLineStart(std::string_view text, std::size_t from, std::size_t end)
{
    if (from == 0 || from >= end)
        return std::min(from, end);
    const std::size_t newline = text.find('\n', from - 1);
    return newline == std::string_view::npos || newline + 1 > end ? end : newline + 1;
}

// Where the block of `from` at `at` is found again in `in` between `begin` and `end`, at the
// start of a line.
std::optional<std::size_t> findAnchor(std::string_view from, std::size_t at, std::size_t fromEnd,
                                      std::string_view in, std::size_t begin, std::size_t end)
{
    const std::string_view block = from.substr(at, std::min(anchorSize, fromEnd - at));
    if (block.size() < 64)
        return std::nullopt;
    std::size_t searchFrom = begin;
    while (searchFrom + block.size() <= end) {
        const void *hit = ::memmem(in.data() + searchFrom, end - searchFrom, block.data(), block.size());
        if (!hit)
            return std::nullopt;
        const auto found = static_cast<std::size_t>(static_cast<const char *>(hit) - in.data());
        if (isLineStart(in, found))
            return found;
        searchFrom = found + 1;
    }
    return std::nullopt;
}

void appendLineHunks(std::vector<Hunk> &hunks, std::string_view ancestor, std::size_t a, std::size_t aEnd,
                     std::string_view side, std::size_t s, std::size_t sEnd)
{
    if (a == aEnd && s == sEnd)
        return;
    std::optional<std::vector<Hunk>> found;
    if (aEnd - a + sEnd - s <= smallStretch)
        found = lineHunks(splitLines(ancestor, a, aEnd), splitLines(side, s, sEnd));
    if (found)
        hunks.insert(hunks.end(), found->begin(), found->end());
    else
        hunks.push_back({a, aEnd, s, sEnd});
}

// What one side changed in the ancestor, line by line. The bytes both share at the end (the
// journal's old part) are set aside first, then the shared bytes from the start, and between
// changes the ancestor is found again block by block, so a few changes in a large journal
// cost about one comparison pass.
std::vector<Hunk> changesFrom(std::string_view ancestor, std::string_view side)
{
    if (ancestor == side)
        return {};
    const std::size_t suffix = commonSuffixSize(ancestor, side);
    std::size_t ancestorTail = ancestor.size() - suffix;
    std::size_t sideTail = side.size() - suffix;
    toLineStarts(ancestor, ancestorTail, side, sideTail);
    std::vector<Hunk> hunks;
    std::size_t a = 0;
    std::size_t s = 0;
    for (;;) {
        const std::size_t most = std::min(ancestorTail - a, sideTail - s);
        std::size_t prefix = commonPrefixSize(ancestor.substr(a), side.substr(s), most);
        if (prefix < most) {
            const std::size_t newline = prefix == 0 ? std::string_view::npos : ancestor.substr(a, prefix).rfind('\n');
            prefix = newline == std::string_view::npos ? 0 : newline + 1;
        }
        a += prefix;
        s += prefix;
        if (ancestorTail - a + sideTail - s <= smallStretch)
            break;
        bool cut = false;
        for (const std::size_t skip : {std::size_t{0}, std::size_t{512}, std::size_t{8192}, std::size_t{131072},
                                       std::size_t{2097152}}) {
            const std::size_t ancestorAnchor = nextLineStart(ancestor, a + skip, ancestorTail);
            if (auto found = findAnchor(ancestor, ancestorAnchor, ancestorTail, side, s,
                                        std::min(sideTail, s + (ancestorAnchor - a) + anchorReach))) {
                appendLineHunks(hunks, ancestor, a, ancestorAnchor, side, s, *found);
                a = ancestorAnchor;
                s = *found;
                cut = true;
                break;
            }
            const std::size_t sideAnchor = nextLineStart(side, s + skip, sideTail);
            if (auto found = findAnchor(side, sideAnchor, sideTail, ancestor, a,
                                        std::min(ancestorTail, a + (sideAnchor - s) + anchorReach))) {
                appendLineHunks(hunks, ancestor, a, *found, side, s, sideAnchor);
                a = *found;
                s = sideAnchor;
                cut = true;
                break;
            }
        }
        if (!cut)
            break;
    }
    appendLineHunks(hunks, ancestor, a, ancestorTail, side, s, sideTail);
    return hunks;
}

std::size_t addedEntries(std::string_view side, const Hunk &hunk)
{
    return hunk.isInsertion() ? splitEntries(side.substr(hunk.sideBegin, hunk.sideEnd - hunk.sideBegin)).size() : 0;
}

bool overlap(const Hunk &a, const Hunk &b)
{
    if (a.isInsertion() && b.isInsertion())
        return a.ancestorBegin == b.ancestorBegin;
    return a.ancestorBegin < b.ancestorEnd && b.ancestorBegin < a.ancestorEnd;
}

// The ancestor's bytes [begin, end) with the side's hunks in that stretch applied.
std::string versionOf(std::string_view ancestor, std::string_view side, const std::vector<Hunk> &hunks,
                      std::size_t begin, std::size_t end)
{
    std::string version;
    std::size_t at = begin;
    for (const Hunk &hunk : hunks) {
        version.append(ancestor.substr(at, hunk.ancestorBegin - at));
        version.append(side.substr(hunk.sideBegin, hunk.sideEnd - hunk.sideBegin));
        at = hunk.ancestorEnd;
    }
    version.append(ancestor.substr(at, end - at));
    return version;
}

void appendBothVersions(std::string &out, std::string_view a, std::string_view b)
{
    const std::string_view first = std::min(a, b);
    const std::string_view second = std::max(a, b);
    out.append(first);
    if (!first.empty() && first.back() != '\n' && !second.empty())
        out.append("\r\n");
    out.append(second);
}

// Two sides' additions at one place, entry by entry, newest first; an entry both added is
// kept once. Both sides get the same order, whichever is called ours.
// Whether `inner` stands whole in `outer`, starting and ending at line boundaries.
bool holdsLines(std::string_view outer, std::string_view inner)
{
    for (std::size_t at = outer.find(inner); at != std::string_view::npos; at = outer.find(inner, at + 1))
        if (isLineStart(outer, at) && isLineStart(outer, at + inner.size()))
            return true;
    return false;
}

std::string interleaveEntries(std::string_view ours, std::string_view theirs, JournalMerge &merge)
{
    // One side's additions already hold the other's (a version folded in before): nothing is
    // added twice, whatever the text looks like.
    if (holdsLines(ours, theirs))
        return std::string(ours);
    if (holdsLines(theirs, ours)) {
        merge.entriesTakenIn += std::max(splitEntries(theirs).size(), splitEntries(ours).size()) - splitEntries(ours).size();
        return std::string(theirs);
    }
    const std::vector<JournalEntryBytes> ourEntries = splitEntries(ours);
    const std::vector<JournalEntryBytes> theirEntries = splitEntries(theirs);
    // An entry both hold is written once, from whichever side reaches it first; the other
    // side then owes it, and passes over its copy. Every rule looks at both sides alike.
    std::unordered_map<std::string_view, std::size_t> ourCount;
    std::unordered_map<std::string_view, std::size_t> theirCount;
    for (const JournalEntryBytes &entry : ourEntries)
        ++ourCount[entry.bytes];
    for (const JournalEntryBytes &entry : theirEntries)
        ++theirCount[entry.bytes];
    std::unordered_map<std::string_view, std::size_t> shared;
    for (const auto &[bytes, count] : ourCount)
        if (auto found = theirCount.find(bytes); found != theirCount.end())
            shared[bytes] = std::min(count, found->second);
    std::unordered_map<std::string_view, std::size_t> ourOwed;
    std::unordered_map<std::string_view, std::size_t> theirOwed;
    const auto passOwed = [](const std::vector<JournalEntryBytes> &entries, std::size_t &at,
                             std::unordered_map<std::string_view, std::size_t> &owed) {
        for (; at < entries.size(); ++at) {
            auto found = owed.find(entries[at].bytes);
            if (found == owed.end() || found->second == 0)
                return;
            --found->second;
        }
    };
    bool headerless = false;
    std::string out;
    std::size_t i = 0;
    std::size_t j = 0;
    for (;;) {
        passOwed(ourEntries, i, ourOwed);
        passOwed(theirEntries, j, theirOwed);
        if (i == ourEntries.size() && j == theirEntries.size())
            break;
        const bool takeOurs = j == theirEntries.size()
            || (i < ourEntries.size() && comesFirst(ourEntries[i], theirEntries[j]));
        const JournalEntryBytes &entry = takeOurs ? ourEntries[i++] : theirEntries[j++];
        headerless = headerless || !entry.when.has_value();
        auto both = shared.find(entry.bytes);
        const bool held = both != shared.end() && both->second > 0;
        if (held) {
            --both->second;
            ++(takeOurs ? theirOwed : ourOwed)[entry.bytes];
        }
        if (!takeOurs && !held)
            ++merge.entriesTakenIn;
        out.append(entry.bytes);
    }
    merge.keptBothVersions = merge.keptBothVersions || headerless;
    return out;
}

} // namespace

JournalMerge mergeWithoutAncestor(std::string_view ours, std::string_view theirs)
{
    const std::size_t shared = commonSuffixSize(ours, theirs);
    std::size_t ourTail = ours.size() - shared;
    std::size_t theirTail = theirs.size() - shared;
    toLineStarts(ours, ourTail, theirs, theirTail);
    // An empty line ends the entry above it: the shared part starts after it.
    while (ourTail < ours.size() && (ours.substr(ourTail).starts_with("\r\n") || ours[ourTail] == '\n')) {
        const std::size_t length = ours[ourTail] == '\n' ? 1 : 2;
        ourTail += length;
        theirTail += length;
    }
    return mergeJournals(ours.substr(ourTail), ours, theirs);
}

JournalMerge mergeJournals(std::string_view ancestor, std::string_view ours, std::string_view theirs)
{
    JournalMerge merge;
    if (theirs == ancestor || theirs == ours) {
        merge.text = ours;
        return merge;
    }
    if (ours == ancestor) {
        merge.text = theirs;
        for (const Hunk &hunk : changesFrom(ancestor, theirs)) {
            merge.olderTextChanged = merge.olderTextChanged || !hunk.isInsertion();
            merge.entriesTakenIn += addedEntries(theirs, hunk);
        }
        return merge;
    }
    const std::vector<Hunk> ourChanges = changesFrom(ancestor, ours);
    const std::vector<Hunk> theirChanges = changesFrom(ancestor, theirs);
    for (const Hunk &hunk : theirChanges)
        merge.olderTextChanged = merge.olderTextChanged || !hunk.isInsertion();

    std::string &out = merge.text;
    out.reserve(std::max(ours.size(), theirs.size()) + std::min(ours.size(), theirs.size()) / 16);
    std::size_t at = 0; // in the ancestor
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < ourChanges.size() || j < theirChanges.size()) {
        const bool both = i < ourChanges.size() && j < theirChanges.size() && overlap(ourChanges[i], theirChanges[j]);
        if (!both) {
            // The one that comes first alone; at one place an addition goes before a change.
            const bool takeOurs = j == theirChanges.size()
                || (i < ourChanges.size()
                    && (ourChanges[i].ancestorBegin < theirChanges[j].ancestorBegin
                        || (ourChanges[i].ancestorBegin == theirChanges[j].ancestorBegin && ourChanges[i].isInsertion())));
            const Hunk &hunk = takeOurs ? ourChanges[i++] : theirChanges[j++];
            const std::string_view side = takeOurs ? ours : theirs;
            out.append(ancestor.substr(at, hunk.ancestorBegin - at));
            const std::string_view put = side.substr(hunk.sideBegin, hunk.sideEnd - hunk.sideBegin);
            out.append(put);
            if (!takeOurs)
                merge.entriesTakenIn += addedEntries(theirs, hunk);
            at = hunk.ancestorEnd;
            continue;
        }
        // Both changed one stretch: gather every later change of either side that starts inside it.
        const std::size_t begin = std::min(ourChanges[i].ancestorBegin, theirChanges[j].ancestorBegin);
        std::size_t end = std::max(ourChanges[i].ancestorEnd, theirChanges[j].ancestorEnd);
        std::vector<Hunk> ourGroup{ourChanges[i++]};
        std::vector<Hunk> theirGroup{theirChanges[j++]};
        for (bool grew = true; grew;) {
            grew = false;
            if (i < ourChanges.size() && ourChanges[i].ancestorBegin < end) {
                end = std::max(end, ourChanges[i].ancestorEnd);
                ourGroup.push_back(ourChanges[i++]);
                grew = true;
            }
            if (j < theirChanges.size() && theirChanges[j].ancestorBegin < end) {
                end = std::max(end, theirChanges[j].ancestorEnd);
                theirGroup.push_back(theirChanges[j++]);
                grew = true;
            }
        }
        out.append(ancestor.substr(at, begin - at));
        const std::string ourVersion = versionOf(ancestor, ours, ourGroup, begin, end);
        const std::string theirVersion = versionOf(ancestor, theirs, theirGroup, begin, end);
        if (ourVersion == theirVersion) {
            out.append(ourVersion);
        } else if (begin == end) {
            out.append(interleaveEntries(ourVersion, theirVersion, merge));
        } else {
            appendBothVersions(out, ourVersion, theirVersion);
            merge.keptBothVersions = true;
        }
        at = end;
    }
    out.append(ancestor.substr(at));
    return merge;
}

} // namespace tormel
