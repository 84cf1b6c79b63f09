#include "core/journal/outside_writer.h"

#include "core/files/atomic_write.h"
#include "core/files/file_identity.h"
#include "core/files/text_file.h"
#include "core/journal/change_log_file.h"

#include <span>

namespace tormel {

void writeJournalFromOutside(const JournalPaths &paths, std::uint64_t limit,
                             const std::function<std::string(std::string journal)> &change,
                             const MemoryFile::KeptNotice &onKept)
{
    // Taken before the read: a change after it is someone else's, and is kept aside.
    const std::optional<FileIdentity> version = fileIdentity(paths.memory);
    std::string text = version ? readWholeFile(paths.memory, limit) : std::string();
    std::optional<ChangeLogFile> log;
    if (!paths.log.empty())
        log.emplace(paths.log, paths.memory);
    const LogReplay replay = log ? replayLog(log->read(), paths.memory, version) : LogReplay{};
    // Without a log, or with one this journal cannot take, the journal alone; the log is left
    // for the next start.
    const bool current = replay.verdict == LogReplay::Current;
    if (current) {
        std::string replayed = text;
        if (applyEdits(replayed, replay.edits))
            text = std::move(replayed);
    }
    const std::string changed = change(std::move(text));
    MemoryFile memoryFile([paths] { return paths; });
    memoryFile.recordLoad(true, version);
    if (current)
        log->continueAfter(replay);
    const std::string_view piece = changed;
    memoryFile.save(
        paths.memory,
        [&](const std::string &path) {
            return writeFileAtomically(path, std::span<const std::string_view>(&piece, 1),
                                       [&](const std::optional<FileIdentity> &written) {
                                           if (current)
                                               log->commit(written);
                                       });
        },
        onKept);
    if (current)
        log->startAfresh(memoryFile.version());
}

} // namespace tormel
