/*
 * Takes the first absolute path among the candidates for each folder; the overloads without
 * parameters supply this process's environment and account.
 */
#include "core/locations/home_folder.h"

#include <cstdlib>

#include <pwd.h>
#include <unistd.h>

namespace tormel {

namespace {

bool absolute(const char *path)
{
    // An empty variable fails here too, as its first character is the terminating NUL.
    return path != nullptr && path[0] == '/';
}

} // namespace

std::optional<std::string> homeFolder(const char *homeVariable, const char *accountHome)
{
    if (absolute(homeVariable))
        return homeVariable;
    if (absolute(accountHome))
        return accountHome;
    return std::nullopt;
}

std::optional<std::string> homeFolder()
{
    const char *home = std::getenv("HOME");
    if (absolute(home))
        return home;
    // Reached only when HOME is unset, empty or relative; an account without an entry then yields
    // nothing.
    const passwd *entry = ::getpwuid(::getuid());
    return homeFolder(home, entry ? entry->pw_dir : nullptr);
}

std::optional<std::string> configFolder(const char *xdgConfigHome, const std::optional<std::string> &home)
{
    if (absolute(xdgConfigHome))
        return xdgConfigHome;
    if (home)
        return *home + "/.config";
    return std::nullopt;
}

std::optional<std::string> configFolder()
{
    return configFolder(std::getenv("XDG_CONFIG_HOME"), homeFolder());
}

} // namespace tormel
