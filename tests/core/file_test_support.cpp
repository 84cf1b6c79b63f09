/*
 * Gives file tests a temporary folder, a comparable picture of its contents, and a way to run an
 * operation as an ordinary user even when the tests run as root. Outcomes travel as text:
 * outcomeOf turns an exception into a string, and outcomeInChild sends that string from a forked
 * child to the parent through a pipe. The child can give up root for good without affecting the
 * test process.
 */
#include "tests/core/file_test_support.h"

#include "core/messages/errors.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tormel::test {
namespace {

constexpr uid_t nobody = 65534;
// Exit code by which the child tells the parent that the operation was never run.
constexpr int cannotDropPrivileges = 77;

// write may take only part of the bytes, so the loop resumes at done; an interrupted call is
// repeated and another error ends the writing.
void writeAll(int fd, const std::string &bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t count = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (count <= 0 && errno != EINTR)
            return;
        if (count > 0)
            done += static_cast<size_t>(count);
    }
}

// Reads until end of file, which a pipe reports only once every copy of its write end is closed.
std::string readAll(int fd)
{
    std::string bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return bytes;
        bytes.append(buffer, static_cast<size_t>(count));
    }
}

} // namespace

ScratchFolder::ScratchFolder()
{
    char name[] = "/tmp/tormel-test-XXXXXX";
    if (::mkdtemp(name) == nullptr)
        throw std::runtime_error("cannot create a scratch folder");
    // mkdtemp creates the folder with mode 0700; it is opened to 0755 so that a child without
    // root's rights can enter it.
    root_ = name;
    ::chmod(root_.c_str(), 0755);
}

ScratchFolder::~ScratchFolder()
{
    // Give write access back so that folders the tests made read-only can be emptied.
    std::error_code error;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(root_, error))
        if (entry.is_directory(error) && !entry.is_symlink(error))
            ::chmod(entry.path().c_str(), 0755);
    std::filesystem::remove_all(root_, error);
}

// Maps each relative path to its mode, kind and contents, so two snapshots compare with ==. A
// read-only file holding abc becomes "444 file abc". Links are recorded by their target, not
// followed, and a special file's inode number reveals that it was replaced by another of the same
// kind.
std::map<std::string, std::string> ScratchFolder::snapshot() const
{
    std::map<std::string, std::string> state;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(root_)) {
        struct stat status;
        ::lstat(entry.path().c_str(), &status);
        std::ostringstream text;
        text << std::oct << (status.st_mode & 07777) << ' ';
        if (S_ISLNK(status.st_mode))
            text << "link to " << std::filesystem::read_symlink(entry.path()).string();
        else if (S_ISDIR(status.st_mode))
            text << "folder";
        else if (!S_ISREG(status.st_mode))
            text << "special " << (status.st_mode & S_IFMT) << ' ' << status.st_ino;
        else
            text << "file " << fileBytes(entry.path());
        state[entry.path().lexically_relative(root_).string()] = text.str();
    }
    return state;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string fileBytes(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void putFileBytes(const std::string &path, const std::string &bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
}

// Closing the descriptor leaves the socket's entry in the file system, which is what the tests get
// to work with.
void bindSocketAt(const std::string &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!bound)
        throw std::runtime_error("cannot bind a socket at " + path);
}

// An empty string means success. The std::exception handler comes last, as it would otherwise take
// the types derived from it.
std::string outcomeOf(const std::function<void()> &operation)
{
    try {
        operation();
        return "";
    } catch (const EFOpenError &e) {
        return std::string("EFOpenError: ") + e.what();
    } catch (const EFCreateError &e) {
        return std::string("EFCreateError: ") + e.what();
    } catch (const EWriteError &e) {
        return std::string("EWriteError: ") + e.what();
    } catch (const std::exception &e) {
        return std::string("unexpected: ") + e.what();
    }
}

uid_t unprivilegedUid()
{
    return ::geteuid() == 0 ? nobody : ::geteuid();
}

// lchown changes a symbolic link itself rather than its target.
void handToUnprivilegedUser(const std::string &path)
{
    const gid_t group = ::geteuid() == 0 ? nobody : ::getegid();
    if (::lchown(path.c_str(), unprivilegedUid(), group) != 0)
        throw std::runtime_error("cannot hand " + path + " to the unprivileged user");
}

// Returns the operation's outcome, nullopt if root's rights could not be dropped, or a message
// with the raw wait status if the child ended abnormally. prepare runs in the child after the drop
// and outside outcomeOf, so its exceptions are not reported as the operation's.
std::optional<std::string> outcomeInChild(const std::function<void()> &operation,
                                          bool dropPrivileges,
                                          const std::function<void()> &prepare)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        throw std::runtime_error("cannot create a pipe");
    const pid_t child = ::fork();
    if (child < 0)
        throw std::runtime_error("cannot fork");
    if (child == 0) {
        ::close(pipeFds[0]);
        if (dropPrivileges && ::geteuid() == 0) {
            // The order matters: after setuid the process may no longer change its groups.
            if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0
                || ::geteuid() == 0)
                ::_exit(cannotDropPrivileges);
        }
        if (prepare)
            prepare();
        writeAll(pipeFds[1], outcomeOf(operation));
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    // Reading comes before waiting: a child whose text overfills the pipe blocks until someone
    // reads, and waitpid would then never return.
    const std::string outcome = readAll(pipeFds[0]);
    ::close(pipeFds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == cannotDropPrivileges)
        return std::nullopt;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::ostringstream failure;
        failure << "child ended with status " << status;
        return failure.str();
    }
    return outcome;
}

} // namespace tormel::test
