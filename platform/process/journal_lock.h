#pragma once
// One copy per journal, whatever runtime folder each copy was given (another session, a
// runtime folder emptied under a running copy, the /tmp fallback refused): an advisory lock
// on the folder that holds the journal. Nothing is written there, and the kernel drops the
// lock with the process however it ends.
#include <string>

namespace tormel {

struct JournalLock {
    // Another copy runs on this journal.
    bool heldElsewhere = false;
    // The folder as every copy that opens it sees it ("<device>-<inode>"), whatever path led
    // there; empty when the folder could not be opened.
    std::string folderKey;
};

// Takes the lock on the folder for the life of the process. A folder that cannot be opened
// or locked leaves the copy unguarded rather than refusing to start.
JournalLock lockJournalFolder(const std::string &folder);

} // namespace tormel
