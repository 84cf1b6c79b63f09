#include "platform/locations/file_locations.h"

#include "core/locations/home_folder.h"
#include "core/locations/journal_paths.h"
#include "core/locations/user_data_folder.h"

#include <cstdlib>
#include <filesystem>

namespace tormel {

namespace {

std::optional<std::string> dataFolderOf(const std::optional<std::string> &home)
{
    return userDataFolder(std::getenv("XDG_DATA_HOME"), home ? home->c_str() : nullptr);
}

// Read once, before main, and never changed: the save threads ask for them, and so does the
// save at exit(), after every function-local static made during the run is gone.
const std::optional<std::string> homeAtStart = homeFolder();
const std::optional<std::string> dataFolderAtStart = dataFolderOf(homeAtStart);
const std::optional<std::string> configFolderAtStart = configFolder(std::getenv("XDG_CONFIG_HOME"), homeAtStart);

} // namespace

bool installedForEveryone()
{
    return TORMEL_SYSTEM_INSTALL;
}

std::string userDataFolderOrCurrent()
{
    return dataFolderAtStart.value_or(".");
}

const std::optional<std::string> &userConfigFolder()
{
    return configFolderAtStart;
}

void prepareUserFiles()
{
    if (!installedForEveryone())
        return;
    if (dataFolderAtStart)
        prepareUserDataFolder(*dataFolderAtStart, std::string(memoryFileName));
    const std::string settings = journalPathsForUser(userDataFolderOrCurrent(), userConfigFolder()).settings;
    prepareUserSettingsFolder(std::filesystem::path(settings).parent_path().string());
}

std::string documentFolder()
{
    if (!installedForEveryone())
        return {};
    return TORMEL_DOC_DIR;
}

} // namespace tormel
