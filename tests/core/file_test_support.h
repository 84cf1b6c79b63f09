#pragma once
// Helpers for the tests of file reading and writing: a throw-away folder, whole-file
// bytes, and running a file operation in a child process (for resource limits, and as
// an unprivileged user, since root ignores permission bits).
#include <functional>
#include <optional>
#include <map>
#include <string>
#include <sys/types.h>

namespace tormel::test {

// A new folder under /tmp that any user can enter; removed with its content at the end.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    const std::string &root() const { return root_; }
    std::string path(const std::string &name) const { return root_ + "/" + name; }
    // Everything under the folder, by relative path: each file's kind, permission bits
    // and bytes (a folder's bits, a link's target), to tell that nothing changed.
    std::map<std::string, std::string> snapshot() const;

private:
    std::string root_;
};

std::string fileBytes(const std::string &path);
void putFileBytes(const std::string &path, const std::string &bytes);
// Leaves a Unix socket's file at path.
void bindSocketAt(const std::string &path);

// What an operation came to: "" when it returned, else the failure's kind and message
// ("EFCreateError: ...").
std::string outcomeOf(const std::function<void()> &operation);

// The user that permission bits apply to: nobody (65534) when the tests run as root,
// else the user running them. Files for outcomeAsUnprivilegedUser belong to this user.
uid_t unprivilegedUid();
// Makes unprivilegedUid() (and its group) the owner of path.
void handToUnprivilegedUser(const std::string &path);

// Runs outcomeOf(operation) in a child process and returns its outcome. The child
// first runs prepare (e.g. to lower a limit) and, with dropPrivileges, becomes
// unprivilegedUid(). Empty when the child could not drop root's privileges.
std::optional<std::string> outcomeInChild(const std::function<void()> &operation,
                                          bool dropPrivileges,
                                          const std::function<void()> &prepare = {});

} // namespace tormel::test
