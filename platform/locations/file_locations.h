#pragma once
// Where this user's files live, and where the program's own documents are. A copy installed
// for one user (scripts/run.sh) keeps everything beside the program, in a folder that is the
// user's own. A copy installed for everyone (the Debian package) lives in system folders that
// no user may write: each user's journal goes to their own data folder, their settings to
// their configuration folder, and the documents to the system's documentation folder. Which
// of the two this is, the build decides (TORMEL_SYSTEM_INSTALL); nothing is guessed at run
// time.
#include <optional>
#include <string>

namespace tormel {

bool installedForEveryone();

// The user's data folder ("<XDG_DATA_HOME or ~/.local/share>/tormel"), or "." without any
// home folder; and their configuration folder, none without a home. Both as they were at start.
std::string userDataFolderOrCurrent();
const std::optional<std::string> &userConfigFolder();

// Makes the user's data folder on its first use, with an empty journal in it, and the folder
// of their settings file (installed for everyone; else nothing to do). Throws EFCreateError.
void prepareUserFiles();

// The folder that holds the documents Readme.txt and err.txt: empty for the current folder.
std::string documentFolder();

} // namespace tormel
