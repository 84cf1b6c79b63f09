#pragma once
// How another program (or this one without a window, e.g. an entry added from the command
// line) changes the journal while no copy of the program runs on it: the journal's change log
// in the state folder may hold what the last run typed and did not write into the journal
// yet (after a crash), so the journal is first brought up to date from the log, then changed,
// then written in one rename, and the log starts afresh from that version. The next start then
// finds nothing to replay twice and nothing lost. Hold the journal's lock around it.
#include "core/journal/memory_file.h"
#include "core/locations/journal_paths.h"

#include <cstdint>
#include <functional>
#include <string>

namespace tormel {

// `change` gets the journal's bytes as the last run left them and yields the new ones; a
// journal read over `limit` bytes throws. Edits of the log that no longer fit this journal
// (another program changed it after the crash) stay in the log, for the next start to keep
// aside. Saved by the window's rules (MemoryFile::save): a version someone else wrote
// meanwhile is kept aside, told through onKept. Throws EFOpenError, EFCreateError,
// EWriteError, and what change throws; on a throw the journal and the log are as they were.
void writeJournalFromOutside(const JournalPaths &paths, std::uint64_t limit,
                             const std::function<std::string(std::string journal)> &change,
                             const MemoryFile::KeptNotice &onKept);

} // namespace tormel
