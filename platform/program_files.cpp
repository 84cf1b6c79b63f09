/*
 * Keeps two process-wide values, a program path and an argument list, which their setters replace
 * whole and the readers copy out, without a lock.
 */
#include "platform/program_files.h"

#include <QCoreApplication>

#include <filesystem>
#include <system_error>

namespace tormel {

namespace {

std::string &programPathOverride()
{
    static std::string path;
    return path;
}

std::vector<std::string> &arguments()
{
    static std::vector<std::string> recorded;
    return recorded;
}

} // namespace

std::string programFilePath()
{
    // An empty override counts as none: setting one brings back the lookup below.
    if (!programPathOverride().empty())
        return programPathOverride();
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error)
        return self.string();
    // Reached when the link cannot be read, as without /proc mounted.
    return QCoreApplication::applicationFilePath().toStdString();
}

void setProgramFilePath(std::string path)
{
    programPathOverride() = std::move(path);
}

void setCommandLineArguments(std::vector<std::string> recorded)
{
    arguments() = std::move(recorded);
}

std::optional<std::string> firstCommandLineArgument()
{
    // Recording {"", "a"} gives an empty string; nullopt means an empty list.
    if (arguments().empty())
        return std::nullopt;
    return arguments().front();
}

} // namespace tormel
