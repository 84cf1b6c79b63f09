#pragma once
#include <string>

namespace tormel {

// Every file the program keeps for its user. The fallbacks are bare names, written only when
// the files themselves cannot be, and never read.
struct JournalPaths {
    std::string memory;
    std::string draft;
    std::string settings;
    std::string memoryFallback;
    std::string settingsFallback;
    // This machine's own folder (see state_folder.h); empty when there is no home folder.
    std::string state;

    bool operator==(const JournalPaths &) const = default;
};

// The files beside the program: its own path with the extension changed.
JournalPaths journalPathsBeside(const std::string &programPath);

} // namespace tormel
