#pragma once
// Where the program lives and where its user's files are; tests set the program's path so
// that a window under test works in a folder of their own.
#include "core/locations/journal_paths.h"

#include <string>

namespace tormel {

// The running program's own full path (its memory and settings files live beside it), as it
// was when the program started: replacing the file while it runs changes nothing.
std::string programFilePath();
void setProgramFilePath(std::string path);
// Where the program keeps the journal, its draft, the settings and their fallbacks: every
// one of them is found through here.
JournalPaths journalPaths();
// Tests put the per-machine state folder in a folder of their own; empty: the usual one.
void setStateFolder(std::string folder);

} // namespace tormel
