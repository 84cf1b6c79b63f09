#pragma once
// One save of the journal, the same while the program runs and at its close: what changed
// goes to the change log first, on its own (appended and synced, at the change's own cost),
// so that it is on disk even when the journal cannot be written; then, when asked, the whole
// journal is written, recorded in the log before it takes the journal's place, and the log
// starts afresh from the new version. A crash at any step leaves a log that the next start
// replays onto whichever journal it finds (see change_log.h): nothing twice, nothing lost.
#include "core/journal/change_log_file.h"
#include "core/journal/memory_file.h"

#include <array>
#include <exception>
#include <optional>
#include <string_view>

namespace tormel {

// The memory box's bytes around its gap (either may be empty).
using BoxBytes = std::array<std::string_view, 2>;

struct JournalSave {
    LogBatch batch;                // appended first, when not empty
    std::optional<BoxBytes> memory; // the whole journal, when it is to be written
    bool closing = false;          // at the close, with the input box empty: the log goes
};

struct JournalSaveResult {
    bool logged = false;  // the batch is in the log (or there was none)
    bool written = false; // the journal holds the memory box (or was not to be written)
    std::exception_ptr logFailure;
    std::exception_ptr journalFailure;
};

// Runs on the calling thread, one save at a time; throws nothing. A log that cannot be
// written does not keep the journal from being written, nor the other way round. onKept
// hears of what the journal's save kept aside. The failures are EFCreateError, EWriteError.
JournalSaveResult saveJournal(MemoryFile &journal, ChangeLogFile &log, const JournalSave &save,
                              const MemoryFile::KeptNotice &onKept);

} // namespace tormel
