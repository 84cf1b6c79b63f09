#include "platform/process/journal_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tormel {

JournalLock lockJournalFolder(const std::string &folder)
{
    // Close-on-exec: a document viewer started from here must not keep the lock alive.
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0)
        return {};
    if (fstat(fd, &st) != 0) {
        close(fd);
        return {};
    }
    JournalLock lock;
    lock.folderKey = std::to_string(st.st_dev) + "-" + std::to_string(st.st_ino);
    int result;
    do
        result = flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result == 0)
        return lock; // The descriptor stays open until the process ends: it is the lock.
    lock.heldElsewhere = errno == EWOULDBLOCK;
    close(fd);
    return lock;
}

} // namespace tormel
