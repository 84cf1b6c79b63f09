#pragma once
// What tells one version of a file from another without reading it: the journal is saved
// only over the version the program itself loaded or wrote, never over someone else's.
#include <cstdint>
#include <optional>
#include <string>

namespace tormel {

struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    bool regularFile = false;

    bool operator==(const FileIdentity &) const = default;
};

// The identity of what path names, links followed; nothing when nothing is there.
std::optional<FileIdentity> fileIdentity(const std::string &path);
// The identity of an open file; nothing when the system cannot tell it.
std::optional<FileIdentity> fileIdentity(int fd);

// Whether the entry at path is another version than the one known (nothing known: there was
// none). A file that appeared where there was none counts; one that went away does not.
bool changedSince(const std::optional<FileIdentity> &known, const std::optional<FileIdentity> &now);

} // namespace tormel
