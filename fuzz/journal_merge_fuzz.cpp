// An ancestor and the lines two machines added on top of it, from any bytes (split at the
// first two 0x00 bytes): both machines compute the same merge; a side unchanged since the ancestor yields the other; a
// merge with itself changes nothing; folding the same notes in twice adds nothing; and the
// ancestor is still there, whole, at the end.
#include "core/journal/entry_order.h"
#include "core/journal/journal_merge.h"

#include "fuzz_check.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

std::string_view take(std::string_view &rest)
{
    const std::size_t nul = rest.find('\0');
    const std::string_view part = rest.substr(0, nul);
    rest = nul == std::string_view::npos ? std::string_view{} : rest.substr(nul + 1);
    return part;
}

// Notes as the program makes them: each opens with a header and ends with an empty line.
bool madeOfEntries(std::string_view top)
{
    for (const tormel::JournalEntryBytes &entry : tormel::splitEntries(top))
        if (!entry.when || !(entry.bytes.ends_with("\r\n\r\n") || entry.bytes.ends_with("\n\n")))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::string_view rest(reinterpret_cast<const char *>(data), size);
    const std::string_view ancestor = take(rest);
    const std::string_view oursTop = take(rest);
    const std::string_view theirsTop = rest;
    // Whole lines on top of the ancestor, as notes come from either machine.
    const auto onTop = [ancestor](std::string_view top) {
        std::string side(top);
        if (!side.empty() && side.back() != '\n')
            side += "\r\n";
        return side + std::string(ancestor);
    };
    const std::string ours = onTop(oursTop);
    const std::string theirs = onTop(theirsTop);

    const tormel::JournalMerge merge = tormel::mergeJournals(ancestor, ours, theirs);
    FUZZ_REQUIRE(merge.text == tormel::mergeJournals(ancestor, theirs, ours).text);
    FUZZ_REQUIRE(tormel::mergeJournals(ancestor, ancestor, theirs).text == theirs);
    FUZZ_REQUIRE(tormel::mergeJournals(ancestor, ours, ancestor).text == ours);
    FUZZ_REQUIRE(tormel::mergeJournals(ancestor, merge.text, merge.text).text == merge.text);
    // Free text between the notes may be cut into pieces differently once interleaved.
    if (madeOfEntries(oursTop) && madeOfEntries(theirsTop))
        FUZZ_REQUIRE(tormel::mergeJournals(ancestor, merge.text, theirs).text == merge.text);
    FUZZ_REQUIRE(merge.text.size() >= ancestor.size());
    // The old part is still there, whole, at the end.
    FUZZ_REQUIRE(std::string_view(merge.text).ends_with(ancestor));
    return 0;
}
