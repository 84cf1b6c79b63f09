#include "platform/process/journal_lock.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace tormel {

namespace {

std::string keyOf(const struct stat &st)
{
    return std::to_string(st.st_dev) + "-" + std::to_string(st.st_ino);
}

std::string commandOf(const std::string &pid)
{
    std::ifstream file("/proc/" + pid + "/comm");
    std::string command;
    std::getline(file, command);
    return command;
}

bool isThisUsersCopy(const std::string &pid)
{
    struct stat st {};
    return stat(("/proc/" + pid).c_str(), &st) == 0 && st.st_uid == geteuid() && commandOf(pid) == commandOf("self");
}

// The holder of the lock on the folder, as /proc/locks names it: "1: FLOCK ADVISORY WRITE
// <pid> <major>:<minor>:<inode> 0 EOF", the device's numbers in hexadecimal.
bool heldByACopy(const struct stat &folder)
{
    std::ifstream locks("/proc/locks");
    if (!locks)
        return true; // no way to tell: rather no second copy than one
    for (std::string line; std::getline(locks, line);) {
        std::istringstream fields(line);
        std::string number, kind, advisory, mode, pid, file;
        fields >> number >> kind >> advisory >> mode >> pid >> file;
        if (kind != "FLOCK")
            continue; // "->" marks a waiter, not a holder
        // Major and minor numbers below 16 may be printed with a leading zero.
        unsigned long major_ = 0, minor_ = 0, inode = 0;
        if (std::sscanf(file.c_str(), "%lx:%lx:%lu", &major_, &minor_, &inode) != 3)
            continue;
        if (major_ != major(folder.st_dev) || minor_ != minor(folder.st_dev) || inode != folder.st_ino)
            continue;
        // A holder in another process namespace shows as no pid of ours: it may be a copy.
        if (pid.empty() || pid == "0" || pid == "-1" || access(("/proc/" + pid).c_str(), F_OK) != 0)
            return true;
        if (isThisUsersCopy(pid))
            return true;
    }
    return false;
}

// FNV-1a: the same for every copy, whatever its build; a socket's name has room for no path.
std::string pathKeyOf(const std::string &folder)
{
    std::error_code error;
    const std::string path = std::filesystem::absolute(folder, error).lexically_normal().string();
    if (error)
        return {};
    std::uint64_t hash = 14695981039346656037u;
    for (const unsigned char byte : path)
        hash = (hash ^ byte) * 1099511628211u;
    char text[24];
    std::snprintf(text, sizeof text, "path-%016llx", static_cast<unsigned long long>(hash));
    return text;
}

} // namespace

JournalLock lockJournalFolder(const std::string &folder)
{
    JournalLock lock;
    lock.pathKey = pathKeyOf(folder);
    struct stat st {};
    // Close-on-exec: a document viewer started from here must not keep the lock alive.
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        // A folder that may be entered but not read (mode 0300) still has its key.
        if (stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            lock.folderKey = keyOf(st);
        return lock;
    }
    if (fstat(fd, &st) != 0) {
        close(fd);
        return lock;
    }
    lock.folderKey = keyOf(st);
    int result;
    do
        result = flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result == 0) {
        lock.locked = true;
        return lock; // The descriptor stays open until the process ends: it is the lock.
    }
    lock.heldElsewhere = errno == EWOULDBLOCK;
    lock.heldByCopy = lock.heldElsewhere && heldByACopy(st);
    close(fd);
    return lock;
}

} // namespace tormel
