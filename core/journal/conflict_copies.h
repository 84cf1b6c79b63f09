#pragma once
// The copies a sync tool leaves beside a file when two machines changed it at once:
// Syncthing's "tormel.sync-conflict-20261216-093005-ABCDEF7.tmt", Nextcloud's
// "tormel (conflicted copy 2026-12-16 093005).tmt" and Dropbox's
// "tormel (Name's conflicted copy 2026-12-16).tmt". Each holds one machine's whole journal.
#include <string_view>

namespace tormel {

// Whether the file name `candidate` is a conflict copy of the file named `journalName`
// (names only, no folders).
bool isConflictCopyOf(std::string_view candidate, std::string_view journalName);

} // namespace tormel
