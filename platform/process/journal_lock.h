#pragma once
// One copy per journal, whatever runtime folder each copy was given (another session, a
// runtime folder emptied under a running copy, the /tmp fallback refused): an advisory lock
// on the folder that holds the journal. Nothing is written there, and the kernel drops the
// lock with the process however it ends. Any process of the user may lock that folder too
// (`flock DIR ...`), so a lock held elsewhere is only a copy's when its holder is one: the
// start then asks it over the journal's socket (see running_copy.h) before it gives up.
#include <string>

namespace tormel {

struct JournalLock {
    // This process holds the lock.
    bool locked = false;
    // Another process holds it.
    bool heldElsewhere = false;
    // ...and it is, or may be, a copy of this program of this user (the holder of a lock
    // that /proc/locks does not name counts as one).
    bool heldByCopy = false;
    // The folder as every copy that opens it sees it ("<device>-<inode>"), whatever path led
    // there, even when it cannot be opened to lock (mode 0300); empty when it is not there.
    std::string folderKey;
    // The folder by its absolute path ("path-<hash>"): a folder replaced under a running copy
    // (moved aside, a new one made in its place) has another key but the same path.
    std::string pathKey;
};

// Takes the lock on the folder for the life of the process. A folder that cannot be opened
// or locked leaves locked and heldElsewhere false.
JournalLock lockJournalFolder(const std::string &folder);

} // namespace tormel
