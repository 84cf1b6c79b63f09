#include "core/journal/journal_prepend.h"

#include "core/journal/outside_writer.h"
#include "core/messages/errors.h"

namespace tormel {

void prependToJournal(const JournalPaths &paths, std::string_view entry, std::uint64_t limit,
                      const MemoryFile::KeptNotice &onKept)
{
    if (entry.size() > limit)
        throw boxLimitError();
    // Through the change log a crashed run may have left: what it holds goes in first.
    writeJournalFromOutside(
        paths, limit - entry.size(),
        [&](std::string journal) {
            if (journal.size() > limit - entry.size())
                throw boxLimitError();
            return std::string(entry) + journal;
        },
        onKept);
}

} // namespace tormel
