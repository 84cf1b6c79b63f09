#include "core/journal/journal_prepend.h"

#include "core/files/text_file.h"
#include "core/messages/errors.h"

#include <array>

namespace tormel {

void prependToJournal(const JournalPaths &paths, std::string_view entry, std::uint64_t limit,
                      const MemoryFile::KeptNotice &onKept)
{
    if (entry.size() > limit)
        throw boxLimitError();
    // Taken before the read: a change after it is someone else's, and is kept aside.
    const std::optional<FileIdentity> loaded = fileIdentity(paths.memory);
    const std::string journal = loaded ? readWholeFile(paths.memory, limit - entry.size()) : std::string();
    MemoryFile memoryFile([paths] { return paths; });
    memoryFile.recordLoad(true, loaded);
    const std::array<std::string_view, 2> pieces{entry, journal};
    memoryFile.save(
        paths.memory, [&pieces](const std::string &path) { return saveTextFile(path, pieces); }, onKept);
}

} // namespace tormel
