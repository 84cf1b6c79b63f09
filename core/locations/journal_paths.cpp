/*
 * Builds the path sets for both kinds of install and picks the settings file to read.
 */
#include "core/locations/journal_paths.h"

#include "core/locations/companion_path.h"

#include <filesystem>
#include <system_error>

namespace tormel {

JournalPaths journalPathsBeside(const std::string &programPath)
{
    return {companionPath(programPath, ".tmt"), companionPath(programPath, ".draft"),
            companionPath(programPath, ".ini"), std::string(memoryFileName), std::string(settingsFileName), ""};
}

JournalPaths journalPathsForUser(const std::string &dataFolder, const std::optional<std::string> &configFolder)
{
    // The program name is only a stem for the extensions: "/d" gives "/d/tormel.tmt",
    // "/d/tormel.draft" and "/d/tormel.ini".
    JournalPaths paths = journalPathsBeside(dataFolder + "/tormel");
    paths.memoryFallback = dataFolder + "/" + std::string(memoryFileName);
    if (configFolder) {
        // Taken before the next line overwrites it, or the old place would be lost.
        paths.formerSettings = paths.settings;
        paths.settings = *configFolder + "/tormel/" + std::string(settingsFileName);
    }
    return paths;
}

std::string settingsFileToRead(const JournalPaths &paths)
{
    // With an error code, exists does not throw: a path that cannot be checked counts as missing.
    std::error_code error;
    if (paths.formerSettings.empty() || std::filesystem::exists(paths.settings, error)
        || !std::filesystem::exists(paths.formerSettings, error))
        return paths.settings;
    return paths.formerSettings;
}

} // namespace tormel
