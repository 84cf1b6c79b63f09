#pragma once
// Every entry point of the program's handlers runs through guarded(): a failure that no
// handler answers is shown in the top-level error report and the program carries on,
// so no exception ever crosses Qt's event loop.
#include <exception>
#include <string>
#include <utility>

namespace tormel {

void showErrorReport(const std::string &message);

// The report of memory that ran out.
inline constexpr const char *outOfMemoryMessage = "メモリが不足しています";

// Runs the handler; true when it finished, false when its failure was reported.
template <typename Handler>
bool guarded(Handler &&handler)
{
    try {
        std::forward<Handler>(handler)();
        return true;
    } catch (const std::bad_alloc &) {
        showErrorReport(outOfMemoryMessage);
    } catch (const std::exception &failure) {
        showErrorReport(failure.what());
    }
    return false;
}

} // namespace tormel
