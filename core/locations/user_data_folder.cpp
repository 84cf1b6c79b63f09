#include "core/locations/user_data_folder.h"

#include "core/messages/errors.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tormel {

namespace {

bool absolute(const char *path)
{
    return path != nullptr && path[0] == '/';
}

// Creates the folder and its missing parents with mode 700 (what the data folder should
// have when we are the first to make it). True when the folder itself was created now.
bool makeFolder(const std::string &folder)
{
    if (::mkdir(folder.c_str(), 0700) == 0)
        return true;
    if (errno == ENOENT) {
        const std::string::size_type slash = folder.find_last_of('/');
        if (slash != std::string::npos && slash > 0) {
            makeFolder(folder.substr(0, slash));
            if (::mkdir(folder.c_str(), 0700) == 0)
                return true;
        }
    }
    const int error = errno;
    struct stat status{};
    if (error == EEXIST && ::stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
        return false;
    throw EFCreateError(fileErrorText(FileFailure::Create, folder, error));
}

[[noreturn]] void refuse(const std::string &folder)
{
    throw EUnsafeFolder("次のフォルダーは、ほかのユーザーのものか、ほかのユーザーが入れ替えられる場所にあるため、"
                        "使用できません。\r\n" + folder + "\r\nXDG_DATA_HOME に自分だけのフォルダーを指定してください。");
}

bool writableByOthers(const struct stat &status)
{
    return (status.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

// A folder where others may rename what is not theirs (no sticky bit) could have the data
// folder swapped at any moment.
void refuseSwappablePlace(const std::string &folder)
{
    const std::string::size_type slash = folder.find_last_of('/');
    if (slash == std::string::npos)
        return;
    const std::string above = slash == 0 ? "/" : folder.substr(0, slash);
    struct stat parent{};
    if (::stat(above.c_str(), &parent) == 0 && writableByOthers(parent) && (parent.st_mode & S_ISVTX) == 0)
        refuse(folder);
}

// Nobody else may put anything in the folder: it is the user's (a link to it too). One of the user's
// own that others may write in is made private; what others planted there before is never
// followed (see writeFileAtomically).
void makeSafe(const std::string &folder)
{
    struct stat entry{}, status{};
    if (::lstat(folder.c_str(), &entry) != 0 || ::stat(folder.c_str(), &status) != 0)
        throw EFCreateError(fileErrorText(FileFailure::Create, folder, errno));
    const uid_t user = ::geteuid();
    if (entry.st_uid != user || status.st_uid != user || !S_ISDIR(status.st_mode))
        refuse(folder);
    if (writableByOthers(status) && ::chmod(folder.c_str(), 0700) != 0)
        throw EFCreateError(fileErrorText(FileFailure::Create, folder, errno));
}

} // namespace

std::optional<std::string> userDataFolder(const char *xdgDataHome, const char *home)
{
    if (absolute(xdgDataHome))
        return std::string(xdgDataHome) + "/tormel";
    if (absolute(home))
        return std::string(home) + "/.local/share/tormel";
    return std::nullopt;
}

void prepareUserDataFolder(const std::string &folder, const std::string &journalName)
{
    refuseSwappablePlace(folder);
    const bool made = makeFolder(folder);
    makeSafe(folder);
    if (!made)
        return;
    // Never over a file: a start that raced this one may have written its journal already.
    const std::string journal = folder + "/" + journalName;
    const int file = ::open(journal.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (file < 0 && errno != EEXIST)
        throw EFCreateError(fileErrorText(FileFailure::Create, journal, errno));
    if (file >= 0)
        ::close(file);
}

void prepareUserSettingsFolder(const std::string &folder) noexcept
{
    try {
        makeFolder(folder);
    } catch (const EFCreateError &) {
        // The close's write of the settings names the folder and falls back.
    }
}

} // namespace tormel
