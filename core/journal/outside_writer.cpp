#include "core/journal/outside_writer.h"

#include "core/files/atomic_write.h"
#include "core/files/file_identity.h"
#include "core/files/text_file.h"
#include "core/journal/change_log_file.h"

#include <sys/stat.h>

namespace tormel {

void writeJournalFromOutside(const JournalPaths &paths, const std::function<std::string(std::string journal)> &change)
{
    const std::optional<FileIdentity> version = fileIdentity(paths.memory);
    std::string text = version ? readWholeFile(paths.memory) : std::string();
    if (paths.log.empty()) {
        writeFileAtomically(paths.memory, change(std::move(text)));
        return;
    }
    ChangeLogFile log(paths.log, paths.memory);
    const LogReplay replay = replayLog(log.read(), paths.memory, version);
    const bool current = replay.verdict == LogReplay::Current;
    if (current && !applyEdits(text, replay.edits))
        text = version ? readWholeFile(paths.memory) : std::string();
    const std::string changed = change(std::move(text));
    if (!current) {
        // No log, or one this journal cannot take: it is left for the next start.
        writeFileAtomically(paths.memory, changed);
        return;
    }
    log.continueAfter(replay);
    const std::string_view piece = changed;
    const std::optional<FileIdentity> written = writeFileAtomically(
        paths.memory, std::span<const std::string_view>(&piece, 1),
        [&log](const std::optional<FileIdentity> &identity) { log.commit(identity); });
    log.startAfresh(written);
}

} // namespace tormel
