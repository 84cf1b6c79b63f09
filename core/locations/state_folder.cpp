/*
 * Works out where this machine's state lives and creates that folder. stateFolder and stateFilesIn
 * only build strings; prepareStateFolder is the step that touches the disk.
 */
#include "core/locations/state_folder.h"

#include "core/messages/errors.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace tormel {

namespace {

bool absolute(const char *path)
{
    return path != nullptr && path[0] == '/';
}

// FNV-1a: stable across builds and machines, which a name on disk must be.
std::uint64_t nameHash(const std::string &text)
{
    // Another start value or multiplier would give the same journal a new subfolder and leave its
    // old state behind.
    std::uint64_t hash = 14695981039346656037ULL;
    for (const unsigned char byte : text) {
        hash ^= byte;
        hash *= 1099511628211ULL;
    }
    return hash;
}

std::string subfolderFor(const std::string &journalPath)
{
    const std::string::size_type slash = journalPath.find_last_of('/');
    // "/opt/notes/a.tmt" gives the folder "/opt/notes" and the name "notes"; "/a.tmt" or a bare
    // "a.tmt" gives an empty name, replaced by "journal" below.
    const std::string folder = slash == std::string::npos || slash == 0 ? std::string() : journalPath.substr(0, slash);
    const std::string::size_type parent = folder.find_last_of('/');
    const std::string name = parent == std::string::npos ? folder : folder.substr(parent + 1);
    // Sixteen hex digits and the terminating NUL.
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(nameHash(journalPath)));
    return (name.empty() ? std::string("journal") : name) + "-" + hash;
}

void makeFolder(const std::string &folder)
{
    if (::mkdir(folder.c_str(), 0700) == 0)
        return;
    // A parent is missing: the call makes the parents from the top down, then tries this folder
    // again. The recursion ends at a path with no slash after its first character.
    if (errno == ENOENT) {
        const std::string::size_type slash = folder.find_last_of('/');
        if (slash != std::string::npos && slash > 0) {
            makeFolder(folder.substr(0, slash));
            if (::mkdir(folder.c_str(), 0700) == 0)
                return;
        }
    }
    // Kept before stat can overwrite errno. EEXIST is no failure when a folder is there, even one
    // another process made just now.
    const int error = errno;
    struct stat status{};
    if (error == EEXIST && ::stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
        return;
    throw EFCreateError(fileErrorText(FileFailure::Create, folder, error));
}

} // namespace

std::optional<std::string> stateFolder(const char *xdgStateHome, const char *home, bool installedForEveryone,
                                       const std::string &journalPath)
{
    std::string base;
    if (absolute(xdgStateHome))
        base = std::string(xdgStateHome) + "/tormel";
    else if (absolute(home))
        base = std::string(home) + "/.local/state/tormel";
    else
        return std::nullopt;
    if (installedForEveryone)
        return base;
    return base + "/" + subfolderFor(journalPath);
}

StateFiles stateFilesIn(const std::string &folder)
{
    return {folder, folder + "/log", folder + "/ancestor", folder + "/kept", folder + "/written", folder + "/journal"};
}

void prepareStateFolder(const std::string &folder)
{
    makeFolder(folder);
    struct stat status{};
    // lstat looks at a link itself, so a state folder that is a link keeps its target's mode. A
    // folder with mode 755 has 055 left under the mask and becomes 700.
    if (::lstat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::getuid()
        && (status.st_mode & 077) != 0)
        ::chmod(folder.c_str(), 0700);
}

} // namespace tormel
