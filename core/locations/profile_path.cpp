#include "core/locations/profile_path.h"

#include "core/locations/home_folder.h"

#include <filesystem>
#include <system_error>

namespace tormel {
namespace {

bool hasDirectory(const std::string &path)
{
    return path.find('/') != std::string::npos;
}

// Empty when there is no home folder at all: the bare name then stays in the current directory.
std::string configFolderOrNone()
{
    return configFolder().value_or(std::string());
}

} // namespace

std::string resolveProfilePath(const std::string &path)
{
    if (hasDirectory(path))
        return path;
    const std::string folder = configFolderOrNone();
    return folder.empty() ? path : folder + "/" + path;
}

std::string resolveProfilePathForWriting(const std::string &path)
{
    if (!hasDirectory(path)) {
        if (const std::string folder = configFolderOrNone(); !folder.empty()) {
            std::error_code ignored;
            std::filesystem::create_directories(folder, ignored);
        }
    }
    return resolveProfilePath(path);
}

} // namespace tormel
