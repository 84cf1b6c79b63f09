#pragma once
// Where the program lives and what it was started with. The entry records the command
// line; tests set both so that a window under test works in a folder of their own.
#include "core/locations/journal_paths.h"

#include <optional>
#include <string>
#include <vector>

namespace tormel {

// The running program's own full path (its memory and settings files live beside it), as it
// was when the program started: replacing the file while it runs changes nothing.
std::string programFilePath();
void setProgramFilePath(std::string path);
// Where the program keeps the journal, its draft, the settings and their fallbacks: every
// one of them is found through here.
JournalPaths journalPaths();
// Tests: this machine's own folder in place of the user's.
void setStateFolder(std::string folder);

// The arguments after the program's name, as the system passed them (already split).
void setCommandLineArguments(std::vector<std::string> arguments);
std::optional<std::string> firstCommandLineArgument();

} // namespace tormel
