#pragma once
// A later start whose request did not reach the running copy says so, on standard error and
// in a message box, and ends with status 1; one whose request was taken ends silently, 0.
#include "platform/process/running_copy.h"

#include <string>

namespace tormel {

// The later start's exit status.
int reportHandOver(HandOver outcome, const std::string &file);

} // namespace tormel
