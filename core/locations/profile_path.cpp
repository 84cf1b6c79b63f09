#include "core/locations/profile_path.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

#include <pwd.h>
#include <unistd.h>

namespace tormel {
namespace {

bool hasDirectory(const std::string &path)
{
    return path.find('/') != std::string::npos;
}

std::optional<std::string> homeFolder()
{
    if (const char *home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd *entry = ::getpwuid(::getuid()); entry && entry->pw_dir && *entry->pw_dir)
        return entry->pw_dir;
    return std::nullopt;
}

// Empty when there is no home folder at all: the bare name then stays in the current directory.
std::string configFolder()
{
    if (const char *config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/')
        return config;
    if (const auto home = homeFolder())
        return *home + "/.config";
    return {};
}

} // namespace

std::string resolveProfilePath(const std::string &path)
{
    if (hasDirectory(path))
        return path;
    const std::string folder = configFolder();
    return folder.empty() ? path : folder + "/" + path;
}

std::string resolveProfilePathForWriting(const std::string &path)
{
    if (!hasDirectory(path)) {
        if (const std::string folder = configFolder(); !folder.empty()) {
            std::error_code ignored;
            std::filesystem::create_directories(folder, ignored);
        }
    }
    return resolveProfilePath(path);
}

} // namespace tormel
