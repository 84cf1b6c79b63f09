#include "platform/process/instance_lock.h"
#include "platform/process/instance_lock_in.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tormel {

namespace {

constexpr const char *lockFileName = "EX_Mutex";
// Not $TMPDIR: every copy of one user must agree on the folder whatever its environment.
constexpr const char *defaultFallbackBase = "/tmp";

std::string runtimeDirFromEnvironment()
{
    const char *dir = std::getenv("XDG_RUNTIME_DIR");
    return dir ? dir : "";
}

std::string fallbackFolder(const std::string &fallbackBase)
{
    return fallbackBase + "/tormel-" + std::to_string(geteuid());
}

bool isPrivateFolder(int fd)
{
    struct stat st {};
    return fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid()
           && (st.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

// A descriptor of the folder when it is ours alone, else -1. Checking the opened folder
// rather than the path leaves no gap in which it could be swapped.
int openPrivateFolder(const std::string &path, bool followLink)
{
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
    if (fd >= 0 && !isPrivateFolder(fd)) {
        close(fd);
        return -1;
    }
    return fd;
}

int openRuntimeDir(const std::string &runtimeDir)
{
    return runtimeDir.starts_with('/') ? openPrivateFolder(runtimeDir, true) : -1;
}

bool usableRuntimeDir(const std::string &runtimeDir)
{
    const int fd = openRuntimeDir(runtimeDir);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

int openLockFolder(const std::string &runtimeDir, const std::string &fallbackBase)
{
    if (const int fd = openRuntimeDir(runtimeDir); fd >= 0)
        return fd;
    // Shared temporary folders are open to everyone: a link or a folder someone else
    // prepared at our name is refused, never followed or repaired.
    const std::string folder = fallbackFolder(fallbackBase);
    if (mkdir(folder.c_str(), S_IRWXU) != 0 && errno != EEXIST)
        return -1;
    return openPrivateFolder(folder, false);
}

} // namespace

bool acquireInstanceLockIn(const std::string &runtimeDir, const std::string &fallbackBase)
{
    const int folder = openLockFolder(runtimeDir, fallbackBase);
    if (folder < 0)
        return true;
    // Close-on-exec: a program started from here (a document opened with its viewer)
    // must not keep the lock alive after this process is gone.
    const int lock = openat(folder, lockFileName, O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    close(folder);
    if (lock < 0)
        return true;
    int result;
    do
        result = flock(lock, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result == 0)
        return true; // The descriptor stays open until the process ends: it is the lock.
    const bool heldElsewhere = errno == EWOULDBLOCK;
    close(lock);
    return !heldElsewhere;
}

bool acquireInstanceLock()
{
    return acquireInstanceLockIn(runtimeDirFromEnvironment(), defaultFallbackBase);
}

std::string privateInstanceFolder()
{
    const std::string runtimeDir = runtimeDirFromEnvironment();
    if (usableRuntimeDir(runtimeDir))
        return runtimeDir;
    const std::string folder = fallbackFolder(defaultFallbackBase);
    const int fd = openPrivateFolder(folder, false);
    if (fd < 0)
        return {};
    close(fd);
    return folder;
}

} // namespace tormel
