#pragma once
// The lock with its folders passed in, so tests can stand in for the user's environment.
#include <string>

namespace tormel {

// runtimeDir is used when it is an absolute path to a directory of this user that no
// one else may enter; otherwise fallbackBase/tormel-<uid>, created private when missing.
bool acquireInstanceLockIn(const std::string &runtimeDir, const std::string &fallbackBase);

} // namespace tormel
