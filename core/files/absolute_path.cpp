#include "core/files/absolute_path.h"

#include <filesystem>
#include <system_error>

namespace tormel {

std::string absolutePath(const std::string &path)
{
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(path, error);
    // Without a current directory the name is still the best thing to show.
    if (error)
        return path;
    return full.lexically_normal().string();
}

} // namespace tormel
