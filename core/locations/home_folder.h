#pragma once
// The one rule for the user's home and configuration folders, which every path of a user's
// own files starts from.
#include <optional>
#include <string>

namespace tormel {

// HOME when it is an absolute path, else the account's home folder from the user database
// when that is; nothing otherwise (a relative HOME would move with the current folder).
std::optional<std::string> homeFolder(const char *homeVariable, const char *accountHome);
// The same for this process: its HOME and its account.
std::optional<std::string> homeFolder();

// $XDG_CONFIG_HOME when it is an absolute path, else "<home>/.config"; nothing without a home.
std::optional<std::string> configFolder(const char *xdgConfigHome, const std::optional<std::string> &home);
// The same for this process.
std::optional<std::string> configFolder();

} // namespace tormel
