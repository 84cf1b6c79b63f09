#pragma once
// A note filed while no copy runs on the journal: one entry put on top of the memory file, by
// the rules of the window's saves (see MemoryFile::save): the file replaced whole and
// atomically, on disk when this returns, and never over a version other than the one read;
// what a crashed run left in the change log goes in first (see outside_writer.h). The caller
// holds the journal's lock.
#include "core/journal/memory_file.h"

#include <cstdint>
#include <string_view>

namespace tormel {

// Reads the memory file (none yet: an empty journal), puts entry before its bytes, all of them,
// and saves it. A journal that would then hold more than limit bytes is left as it is: throws
// the box limit's EInvalidOperation. Throws EFOpenError, EFCreateError, EWriteError;
// onKept hears of a version someone else wrote meanwhile, kept aside.
void prependToJournal(const JournalPaths &paths, std::string_view entry, std::uint64_t limit,
                      const MemoryFile::KeptNotice &onKept);

} // namespace tormel
