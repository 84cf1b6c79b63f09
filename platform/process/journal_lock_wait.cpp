/*
 * Alternates between asking the lock's holder to take the request and trying the lock again, until
 * one succeeds or time runs out.
 */
#include "platform/process/journal_lock_wait.h"

#include <thread>

namespace tormel {

PatientLock lockJournalFolderPatiently(const std::string &folder, std::chrono::milliseconds bound,
                                       const std::function<bool(const std::string &folderKey)> &reached)
{
    constexpr std::chrono::milliseconds pause{50};
    const auto deadline = std::chrono::steady_clock::now() + bound;
    PatientLock result{lockJournalFolder(folder)};
    while (result.lock.heldElsewhere) {
        if (reached(result.lock.folderKey)) {
            result.reachedCopy = true;
            break;
        }
        // Checked after both tries, so a bound of zero still tries the lock and reached once each.
        if (std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(pause);
        result.lock = lockJournalFolder(folder);
    }
    return result;
}

} // namespace tormel
