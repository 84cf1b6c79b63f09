#include "core/errors.h"

#include <cstring>

namespace tormel {

std::string systemReason(int errorNumber)
{
    char buffer[512];
    // GNU strerror_r may return a static string instead of filling the buffer.
    std::string reason = ::strerror_r(errorNumber, buffer, sizeof buffer);
    while (!reason.empty()) {
        const auto last = static_cast<unsigned char>(reason.back());
        if (last > ' ' && last != '.')
            break;
        reason.pop_back();
    }
    return reason;
}

} // namespace tormel
