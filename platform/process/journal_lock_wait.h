#pragma once
// The journal's lock is held for a moment by `tormel --add` while no copy runs: a copy that
// starts then, or another --add, must wait for it rather than give up. Whoever finds the lock
// held first tries the copy that may hold it; only when no copy answers does it wait.
#include "platform/process/journal_lock.h"

#include <chrono>
#include <functional>

namespace tormel {

// The lock, held by this process unless lock.heldElsewhere; reachedCopy: a running copy took
// the request instead.
struct PatientLock {
    JournalLock lock;
    bool reachedCopy = false;
};

// Takes the lock on folder (see lockJournalFolder). While another process holds it, reached
// is tried with the folder's key: true means a running copy took the request and nothing more
// is to be done. Otherwise the lock is tried again, until bound has passed.
PatientLock lockJournalFolderPatiently(const std::string &folder, std::chrono::milliseconds bound,
                                       const std::function<bool(const std::string &folderKey)> &reached);

} // namespace tormel
