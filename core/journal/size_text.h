#pragma once
#include <string>

namespace tormel {

// The file's size in whole kilobytes (rounded down), in decimal; "0" when there is no
// such file.
std::string sizeText(const std::string &path);

} // namespace tormel
