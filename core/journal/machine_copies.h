#pragma once
// This machine's own copies of the journal, in its state folder (never in the journal's own
// folder, which a sync tool may share): the ancestor, the last version this machine read from
// the disk, which a merge compares both sides with; and the version it last wrote, which
// brings its notes back when the journal went back in time behind its back (a restore, a
// sync tool that lets the newer file win). The ancestor is a copy of its own: the journal's
// file may be changed where it lies (an editor, an append). What this machine wrote is a
// second name of the file it wrote, which costs nothing: the next save writes a new file.
#include "core/files/file_identity.h"

#include <optional>
#include <string>

namespace tormel {

// The bytes in place of the copy at `copyPath`, whole or not at all. Not synced to the disk:
// after a crash an older ancestor, or none, is safe (a change both sides made counts once).
// Throws EFCreateError, EWriteError.
void keepMachineCopy(std::string_view bytes, const std::string &copyPath);
// A second name for what was just written at `journalPath`; nothing at `copyPath` when the
// file system has no second names (an old copy must not pass for the last write). Never fails.
void keepWrittenVersion(const std::string &journalPath, const std::string &copyPath);
// The copy's bytes; nothing when there is none or it cannot be read.
std::optional<std::string> readMachineCopy(const std::string &copyPath);

// Whether the copies in the state folder are of the journal at `journalPath`. One state folder
// may serve another journal later (a changed XDG_DATA_HOME): another journal's notes must
// never come into this one.
bool machineCopiesBelongTo(const std::string &stateFolder, const std::string &journalPath);
// Makes them this journal's: another journal's copies are removed. Throws EFCreateError,
// EWriteError.
void claimMachineCopies(const std::string &stateFolder, const std::string &journalPath);

} // namespace tormel
