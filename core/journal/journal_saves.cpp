#include "core/journal/journal_saves.h"

#include "core/files/atomic_write.h"
#include "core/journal/crash_points.h"

namespace tormel {

JournalSaveResult saveJournal(MemoryFile &journal, ChangeLogFile &log, const JournalSave &save,
                              const MemoryFile::KeptNotice &onKept)
{
    JournalSaveResult result;
    result.logged = true;
    if (!save.batch.empty()) {
        try {
            log.append(save.batch, journal.version());
        } catch (...) {
            result.logged = false;
            result.logFailure = std::current_exception();
        }
    }
    if (!save.memory) {
        result.written = true;
        return result;
    }
    const BoxBytes pieces = *save.memory;
    try {
        journal.save(
            journal.path(),
            [&](const std::string &path) {
                return writeFileAtomically(path, pieces, [&](const std::optional<FileIdentity> &written) {
                    crashPoint("rewrite-written");
                    // Not recorded, the new version only makes the log's edits look stale to
                    // the next start, which keeps them aside: better than no journal.
                    try {
                        log.commit(written);
                    } catch (...) {
                    }
                    crashPoint("rewrite-committed");
                });
            },
            onKept);
    } catch (...) {
        result.journalFailure = std::current_exception();
        return result;
    }
    result.written = true;
    crashPoint("rewrite-placed");
    // A log that is not renewed still ends with the commit: the next start skips what it holds.
    try {
        const bool inputEmpty = !log.input() || log.input()->empty();
        if (save.closing && inputEmpty)
            log.remove();
        else
            log.startAfresh(journal.version());
    } catch (...) {
    }
    return result;
}

} // namespace tormel
