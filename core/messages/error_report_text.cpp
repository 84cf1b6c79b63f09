/*
 * Closes a report's message with a full stop, judging by its last byte alone.
 */
#include "core/messages/error_report_text.h"

namespace tormel {

std::string errorReportText(const std::string &message)
{
    // Without the cast, bytes above 0x7F would compare as negative where char is signed.
    if (message.empty() || static_cast<unsigned char>(message.back()) <= '.')
        return message;
    return message + ".";
}

} // namespace tormel
