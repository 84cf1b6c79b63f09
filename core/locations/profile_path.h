#pragma once
#include <string>

namespace tormel {

// A settings file named without a directory lives in the user's configuration folder
// (see configFolder in home_folder.h); a path with a directory is returned unchanged.
std::string resolveProfilePath(const std::string &path);

// resolveProfilePath, creating the configuration folder when a bare name lands there and the
// folder is missing: the fallback settings file must be writable on a fresh account.
// A folder that cannot be created is left to the write to report.
std::string resolveProfilePathForWriting(const std::string &path);

} // namespace tormel
