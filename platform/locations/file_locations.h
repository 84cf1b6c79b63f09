#pragma once
// Where this user's files live, and where the program's own documents are. A copy installed
// for one user (scripts/run.sh) keeps everything beside the program, in a folder that is the
// user's own. A copy installed for everyone (the Debian package) lives in system folders that
// no user may write: each user's files go to their own data folder, and the documents to the
// system's documentation folder. Which of the two this is, the build decides
// (TORMEL_SYSTEM_INSTALL); nothing is guessed at run time.
#include <string>

namespace tormel {

bool installedForEveryone();

// The path whose companions (".tmt", ".ini", ".draft", ...) are this user's files: the
// program file itself, or "<user data folder>/tormel".
std::string userFilesStem();

// Makes the user's data folder on its first use, with an empty journal in it (installed for
// everyone; else nothing to do). Throws EFCreateError.
void prepareUserFiles();

// Where the memory box goes at the close when the memory file cannot be written: the bare
// name "tormel.tmt" (the current folder), or that name in the user's data folder.
std::string memoryFallbackPath();

// The folder that holds the documents Readme.txt and err.txt: empty for the current folder.
std::string documentFolder();

} // namespace tormel
