#include "core/files/atomic_write.h"

#include "core/messages/errors.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/uio.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace tormel {
namespace {

[[noreturn]] void throwCreateError(const std::string &path, int errorNumber)
{
    throw EFCreateError(fileErrorText(FileFailure::Create, path, errorNumber));
}

[[noreturn]] void throwWriteError()
{
    throw EWriteError("ストリームへの書き込みエラー");
}

// A link is followed only when the user made it, the system (root, who could do anything
// anyway), or the owner of the folder it is in: one that another user put in a folder open to
// them (a shared data folder) could name any file of the user's, which the save would then
// replace. The kernel's own rule for sticky folders, for every folder.
bool plantedByNobodyElse(const std::filesystem::path &link, const struct stat &status)
{
    if (status.st_uid == ::geteuid() || status.st_uid == 0)
        return true;
    struct stat folder;
    const std::filesystem::path parent = link.has_parent_path() ? link.parent_path() : ".";
    return ::stat(parent.c_str(), &folder) == 0 && folder.st_uid == status.st_uid;
}

// The file that path names once every symbolic link on its way is followed; it need not
// exist yet (a dangling link names the file that the save creates).
std::string fileBehindLinks(const std::string &path)
{
    constexpr int maxLinks = 40; // as many as the kernel follows before ELOOP
    std::filesystem::path current = path;
    for (int links = 0;; ++links) {
        struct stat status;
        if (::lstat(current.c_str(), &status) != 0) {
            if (errno == ENOENT)
                return current.string();
            throwCreateError(path, errno);
        }
        if (!S_ISLNK(status.st_mode))
            return current.string();
        if (links == maxLinks)
            throwCreateError(path, ELOOP);
        if (!plantedByNobodyElse(current, status))
            throwCreateError(path, EACCES);
        std::error_code error;
        const std::filesystem::path target = std::filesystem::read_symlink(current, error);
        if (error)
            throwCreateError(path, error.value());
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
}

constexpr std::string_view temporaryPrefix = ".tormel-";

// A whole number of decimal digits, nothing else.
std::optional<unsigned long> numberIn(std::string_view digits)
{
    unsigned long number = 0;
    const auto [stop, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (digits.empty() || error != std::errc() || stop != digits.data() + digits.size())
        return std::nullopt;
    return number;
}

// The process whose save named a temporary copy ".tormel-<pid>-<n>", or nothing when the
// name is no such copy's.
std::optional<pid_t> saverOf(std::string_view name)
{
    if (!name.starts_with(temporaryPrefix))
        return std::nullopt;
    name.remove_prefix(temporaryPrefix.size());
    const std::size_t dash = name.find('-');
    if (dash == std::string_view::npos || !numberIn(name.substr(dash + 1)))
        return std::nullopt;
    const std::optional<unsigned long> pid = numberIn(name.substr(0, dash));
    if (!pid || *pid == 0 || *pid > static_cast<unsigned long>(INT_MAX))
        return std::nullopt;
    return static_cast<pid_t>(*pid);
}

bool processRuns(pid_t pid)
{
    return ::kill(pid, 0) == 0 || errno != ESRCH;
}

bool onlyOwnerEnters(const std::string &folder)
{
    struct stat status;
    return ::stat(folder.empty() ? "." : folder.c_str(), &status) == 0 && (status.st_mode & 077) == 0;
}

// The new file's bytes until they take the target's place; removed if they never do.
class TemporaryFile {
public:
    TemporaryFile(const std::string &folder, mode_t mode, const std::string &shownPath)
    {
        static std::atomic<unsigned> counter;
        for (int attempt = 0; attempt < 100; ++attempt) {
            name_ = folder + std::string(temporaryPrefix) + std::to_string(::getpid()) + "-"
                    + std::to_string(counter++);
            fd_ = ::open(name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (fd_ >= 0)
                return;
            if (errno != EEXIST)
                throwCreateError(shownPath, errno);
        }
        throwCreateError(shownPath, EEXIST);
    }
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;
    ~TemporaryFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
        if (!placed_)
            ::unlink(name_.c_str());
    }

    int fd() const { return fd_; }
    const std::optional<FileIdentity> &written() const { return written_; }

    void writeAll(std::span<const std::string_view> pieces)
    {
        std::vector<iovec> rest;
        for (const std::string_view piece : pieces) {
            if (!piece.empty())
                rest.push_back({const_cast<char *>(piece.data()), piece.size()});
        }
        for (std::size_t first = 0; first < rest.size();) {
            const auto count = static_cast<int>(std::min<std::size_t>(rest.size() - first, IOV_MAX));
            const ssize_t stored = ::writev(fd_, rest.data() + first, count);
            if (stored < 0 && errno == EINTR)
                continue;
            // Nothing stored, or ENOSPC / EFBIG / EDQUOT: the bytes do not fit.
            if (stored <= 0)
                throwWriteError();
            // A short write ends anywhere, inside a piece too: the rest is written next.
            auto done = static_cast<std::size_t>(stored);
            for (; first < rest.size() && done >= rest[first].iov_len; ++first)
                done -= rest[first].iov_len;
            if (done > 0) {
                rest[first].iov_base = static_cast<char *>(rest[first].iov_base) + done;
                rest[first].iov_len -= done;
            }
        }
        if (::fsync(fd_) != 0)
            throwWriteError();
        written_ = fileIdentity(fd_);
        const int closed = ::close(fd_);
        fd_ = -1;
        if (closed != 0)
            throwWriteError();
    }

    void placeAt(const std::string &target, const std::string &shownPath)
    {
        if (::rename(name_.c_str(), target.c_str()) != 0)
            throwCreateError(shownPath, errno);
        placed_ = true;
    }

private:
    std::string name_;
    int fd_ = -1;
    bool placed_ = false;
    std::optional<FileIdentity> written_;
};

} // namespace

std::optional<FileIdentity> writeFileAtomically(const std::string &path, std::string_view bytes)
{
    return writeFileAtomically(path, std::span<const std::string_view>(&bytes, 1));
}

std::optional<FileIdentity> writeFileAtomically(const std::string &path, std::span<const std::string_view> pieces)
{
    return writeFileAtomically(path, pieces, {});
}

std::optional<FileIdentity> writeFileAtomically(const std::string &path, std::span<const std::string_view> pieces,
                                                const BeforePlacing &beforePlacing)
{
    const std::string target = fileBehindLinks(path);
    struct stat old;
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists) {
        if (S_ISDIR(old.st_mode))
            throwCreateError(path, EISDIR);
        // A FIFO, a device or a socket is left alone: a regular file in its place would
        // take a name others depend on (a link to /dev/null would replace it system-wide).
        if (!S_ISREG(old.st_mode))
            throwCreateError(path, notRegularFile);
        // rename() asks only the folder, so it would replace a read-only file.
        if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
            throwCreateError(path, errno);
    }

    const std::string folder = target.substr(0, target.rfind('/') + 1);
    // A new file gets what open() gives any new file: 0666 less the umask; in a folder that
    // only its owner may enter, as the user's data folder is, the owner's alone.
    TemporaryFile temporary(folder, exists || onlyOwnerEnters(folder) ? 0600 : 0666, path);
    if (exists) {
        // Keeps the owner when root saves another user's file; anyone else may not give
        // a file away, and then keeps it.
        if (::fchown(temporary.fd(), old.st_uid, old.st_gid) != 0 && errno != EPERM)
            throwCreateError(path, errno);
        if (::fchmod(temporary.fd(), old.st_mode & 07777) != 0)
            throwCreateError(path, errno);
    }
    temporary.writeAll(pieces);
    if (beforePlacing)
        beforePlacing(temporary.written());
    temporary.placeAt(target, path);

    // Makes the rename itself outlast a crash; the file is in place whatever this says.
    syncFolderOf(target);
    return temporary.written();
}

void removeLeftoverTemporaries(const std::string &folder)
{
    DIR *entries = ::opendir(folder.c_str());
    if (!entries)
        return;
    bool removed = false;
    const int folderFd = ::dirfd(entries);
    while (const dirent *entry = ::readdir(entries)) {
        const std::optional<pid_t> saver = saverOf(entry->d_name);
        if (!saver || *saver == ::getpid() || processRuns(*saver))
            continue;
        struct stat status;
        if (::fstatat(folderFd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode)
            || status.st_uid != ::geteuid())
            continue;
        removed = ::unlinkat(folderFd, entry->d_name, 0) == 0 || removed;
    }
    ::closedir(entries);
    if (removed)
        syncFolderOf(folder + "/");
}

void syncFolderOf(const std::string &path)
{
    const std::string folder = path.substr(0, path.rfind('/') + 1);
    const int folderFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
}

} // namespace tormel
