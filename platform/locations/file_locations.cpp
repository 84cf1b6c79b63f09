#include "platform/locations/file_locations.h"

#include "core/locations/user_data_folder.h"
#include "platform/locations/program_files.h"

#include <cstdlib>
#include <optional>
#include <pwd.h>
#include <unistd.h>

namespace tormel {

namespace {

constexpr const char *memoryFileName = "tormel.tmt";

// HOME as the session gives it, else the account's home folder.
const char *homeFolder()
{
    if (const char *home = std::getenv("HOME"); home && home[0] == '/')
        return home;
    const passwd *entry = ::getpwuid(::getuid());
    return entry && entry->pw_dir ? entry->pw_dir : nullptr;
}

// Read once, before main, and never changed: the save threads ask for it, and so does the
// save at exit(), after every function-local static made during the run is gone.
const std::optional<std::string> dataFolderAtStart = userDataFolder(std::getenv("XDG_DATA_HOME"), homeFolder());

const std::optional<std::string> &dataFolder()
{
    return dataFolderAtStart;
}

// Without any home folder the files stay in the current folder, under their bare names.
std::string dataFolderOrCurrent()
{
    return dataFolder().value_or(".");
}

} // namespace

bool installedForEveryone()
{
    return TORMEL_SYSTEM_INSTALL;
}

std::string userFilesStem()
{
    if (!installedForEveryone())
        return programFilePath();
    return dataFolderOrCurrent() + "/tormel";
}

void prepareUserFiles()
{
    if (installedForEveryone() && dataFolder())
        prepareUserDataFolder(*dataFolder(), memoryFileName);
}

std::string memoryFallbackPath()
{
    if (!installedForEveryone())
        return memoryFileName;
    return dataFolderOrCurrent() + "/" + memoryFileName;
}

std::string documentFolder()
{
    if (!installedForEveryone())
        return {};
    return TORMEL_DOC_DIR;
}

} // namespace tormel
