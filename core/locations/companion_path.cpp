/*
 * Cuts the path at its last dot unless a slash follows it, then appends the extension.
 */
#include "core/locations/companion_path.h"

namespace tormel {

std::string companionPath(std::string_view programPath, std::string_view extension)
{
    std::string_view stem = programPath;
    const size_t cut = programPath.find_last_of("./");
    if (cut != std::string_view::npos && programPath[cut] == '.') {
        // "/opt/.prog" keeps its whole name, while "/opt/prog.bin" is cut to "/opt/prog".
        const bool startsName = cut == 0 || programPath[cut - 1] == '/';
        if (!startsName)
            stem = programPath.substr(0, cut);
    }
    return std::string(stem) + std::string(extension);
}

} // namespace tormel
