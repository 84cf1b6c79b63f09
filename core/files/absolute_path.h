#pragma once
#include <string>

namespace tormel {

// The full path of a file name for messages: a relative name is taken against the
// current directory, and "." and ".." are folded away by their spelling alone.
std::string absolutePath(const std::string &path);

} // namespace tormel
