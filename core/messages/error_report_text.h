#pragma once
#include <string>

namespace tormel {

// The text of the top-level error report: the message, with "." appended when it is not
// empty and its last character sorts after "." by byte value. A multibyte character is
// judged by its first byte, which is always above 0x7F, so it always gets the ".".
std::string errorReportText(const std::string &message);

} // namespace tormel
