#pragma once
#include <string>
#include <string_view>

namespace tormel {

// The program file's path with its extension replaced by the given one (which carries
// its own dot). Only the file name can hold the extension: a dot in a folder name is no
// extension, and neither is the dot that starts a hidden file's name.
std::string companionPath(std::string_view programPath, std::string_view extension);

} // namespace tormel
