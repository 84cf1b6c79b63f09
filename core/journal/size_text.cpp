#include "core/journal/size_text.h"

#include <sys/stat.h>

namespace tormel {

std::string sizeText(const std::string &path)
{
    struct stat status;
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return "0";
    // The whole 64-bit size: a file of 2 GiB or more still gets its true count.
    return std::to_string(status.st_size / 1024);
}

} // namespace tormel
