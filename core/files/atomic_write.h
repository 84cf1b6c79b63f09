#pragma once
#include "core/files/file_identity.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tormel {

// Replaces the file at path by exactly these bytes, or leaves it as it was: the bytes go
// to a new file beside it, which then takes the file's place in one rename. A symbolic
// link is written through to the file it names, when the user made it, root, or the owner
// of the folder it is in (else EFCreateError). The file keeps its permission bits; a new one gets
// 0666 less the umask, or 0600 in a folder that only its owner may enter.
// Only a regular file is replaced: one that is, or links to, a folder, FIFO, device or socket
// is left as it is.
// Throws EFCreateError when the file cannot be created or replaced, EWriteError when
// the bytes do not all reach the disk.
// Yields the identity of the file written, taken before it took the file's place: a change
// after that moment is someone else's, however soon it comes.
std::optional<FileIdentity> writeFileAtomically(const std::string &path, std::string_view bytes);
// The same for the bytes of these pieces one after the other, written as they lie (a text
// kept in two parts need not be joined first).
std::optional<FileIdentity> writeFileAtomically(const std::string &path, std::span<const std::string_view> pieces);
// The same, telling beforePlacing the new file's identity once its bytes are on disk and
// before it takes the file's place (the journal's log records the version there); what it
// throws leaves the file as it was.
using BeforePlacing = std::function<void(const std::optional<FileIdentity> &written)>;
std::optional<FileIdentity> writeFileAtomically(const std::string &path, std::span<const std::string_view> pieces,
                                                const BeforePlacing &beforePlacing);

// Removes from the folder the temporary copies that saves killed half-way left behind: files
// named exactly as a save names its copy, owned by this user, whose process is gone. Copies
// of a process that still runs stay, whatever it is. Failures are no error: what cannot be
// removed stays.
void removeLeftoverTemporaries(const std::string &folder);

// Makes a change to the folder that holds path (a rename, a removal) outlast a crash. A hint
// only: the change stands whatever this meets.
void syncFolderOf(const std::string &path);

} // namespace tormel
