/*
 * Reduces a stat result to device, inode, size, modification time and whether it is a regular
 * file, so that two looks at a file can be compared.
 */
#include "core/files/file_identity.h"

#include <sys/stat.h>

namespace tormel {

namespace {

FileIdentity identityOf(const struct stat &status)
{
    return FileIdentity{static_cast<std::uint64_t>(status.st_dev),   static_cast<std::uint64_t>(status.st_ino),
                        static_cast<std::int64_t>(status.st_size),   static_cast<std::int64_t>(status.st_mtim.tv_sec),
                        static_cast<std::int64_t>(status.st_mtim.tv_nsec), S_ISREG(status.st_mode)};
}

} // namespace

std::optional<FileIdentity> fileIdentity(const std::string &path)
{
    struct stat status;
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return identityOf(status);
}

std::optional<FileIdentity> fileIdentity(int fd)
{
    struct stat status;
    if (::fstat(fd, &status) != 0)
        return std::nullopt;
    return identityOf(status);
}

bool changedSince(const std::optional<FileIdentity> &known, const std::optional<FileIdentity> &now)
{
    // A file that cannot be examined now counts as unchanged; one with no known identity that is
    // there now counts as changed.
    return now && now != known;
}

} // namespace tormel
