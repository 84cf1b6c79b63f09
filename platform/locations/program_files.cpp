#include "platform/locations/program_files.h"

#include "core/locations/home_folder.h"
#include "core/locations/state_folder.h"
#include "platform/locations/file_locations.h"

#include <QCoreApplication>

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace tormel {

namespace {

// At namespace scope, built before main: the save at exit() reads them after every
// function-local static made during the run is gone.
std::string programPathOverride;
std::string stateFolderOverride;

// The program file as the system names it. Once the file has been replaced or removed
// (a reinstall, a package upgrade, a move), the system's name for it gains " (deleted)":
// companion files must never be looked for beside that name.
std::string runningProgramPath()
{
    constexpr std::string_view deleted = " (deleted)";
    std::error_code error;
    std::string self = std::filesystem::read_symlink("/proc/self/exe", error).string();
    if (error)
        return {};
    if (self.ends_with(deleted) && !std::filesystem::exists(std::filesystem::symlink_status(self, error)))
        self.resize(self.size() - deleted.size());
    return self;
}

// Taken when the program is loaded, before anything else runs, and kept for the whole run.
const std::string pathAtStart = runningProgramPath();

} // namespace

std::string programFilePath()
{
    if (!programPathOverride.empty())
        return programPathOverride;
    if (!pathAtStart.empty())
        return pathAtStart;
    return QCoreApplication::applicationFilePath().toStdString();
}

JournalPaths journalPaths()
{
    JournalPaths paths = installedForEveryone() ? journalPathsForUser(userDataFolderOrCurrent(), userConfigFolder())
                                                : journalPathsBeside(programFilePath());
    const std::optional<std::string> home = homeFolder();
    paths.state = !stateFolderOverride.empty()
        ? stateFolderOverride
        : stateFolder(std::getenv("XDG_STATE_HOME"), home ? home->c_str() : nullptr, installedForEveryone(), paths.memory)
              .value_or(std::string());
    if (!paths.state.empty())
        paths.log = stateFilesIn(paths.state).log;
    return paths;
}

void setStateFolder(std::string folder)
{
    stateFolderOverride = std::move(folder);
}

void setProgramFilePath(std::string path)
{
    programPathOverride = std::move(path);
}

} // namespace tormel
