#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace tormel {

// The names of the files a user's data folder holds, and of the fallbacks.
inline constexpr std::string_view memoryFileName = "tormel.tmt";
inline constexpr std::string_view settingsFileName = "tormel.ini";

// Every file the program keeps for its user. The fallbacks are written only when the files
// themselves cannot be, and never read.
struct JournalPaths {
    std::string memory;
    std::string draft; // where the input box's draft was kept before: read once, then removed
    std::string settings;
    std::string memoryFallback;
    std::string settingsFallback;
    // This machine's own folder (see state_folder.h); empty when there is no home folder.
    std::string state;
    // Where an older version kept the settings, read while the settings file is missing;
    // empty when the settings never lived anywhere else.
    std::string formerSettings = {};
    // The change log in the state folder (see change_log.h); empty without a state folder.
    std::string log = {};

    bool operator==(const JournalPaths &) const = default;
};

// The files beside the program: its own path with the extension changed. The fallbacks are
// bare names: the memory file in the current folder, the settings in the configuration
// folder.
JournalPaths journalPathsBeside(const std::string &programPath);

// A copy installed for everyone: the journal and its draft in the user's data folder, the
// memory file's fallback there too, the settings in "<configFolder>/tormel/tormel.ini" (beside
// the journal, where they used to be, without a configuration folder).
JournalPaths journalPathsForUser(const std::string &dataFolder, const std::optional<std::string> &configFolder);

// The settings file a start reads: the settings file, or while it is missing the former one
// when that is there, so that the first start of this version finds the old settings once.
std::string settingsFileToRead(const JournalPaths &paths);

} // namespace tormel
