#pragma once
// This machine's own copies of the journal, in its state folder (never in the journal's own
// folder, which a sync tool may share): the ancestor, the last version this machine read from
// the disk, which a merge compares both sides with; and the version it last wrote, which
// brings its notes back when the journal went back in time behind its back (a restore, a
// sync tool that lets the newer file win). Each is a second name of the journal's own file
// where the file system allows one, so keeping it costs nothing; a copy otherwise.
#include "core/files/file_identity.h"

#include <optional>
#include <string>

namespace tormel {

// The version at `journalPath`, whose identity was `read` when it was read (bytes, the same
// version's bytes), kept at `copyPath`: a second name when the file is still that version,
// else the bytes written. Throws EFCreateError, EWriteError.
void keepMachineCopy(const std::string &journalPath, const std::optional<FileIdentity> &read,
                     std::string_view bytes, const std::string &copyPath);
// A second name for what was just written at `journalPath`; nothing at `copyPath` when the
// file system has no second names (an old copy must not pass for the last write). Never fails.
void keepWrittenVersion(const std::string &journalPath, const std::string &copyPath);
// The copy's bytes; nothing when there is none or it cannot be read.
std::optional<std::string> readMachineCopy(const std::string &copyPath);

} // namespace tormel
