#pragma once
// What a later start says when its file (or its request to come to the front) did not reach
// the copy that runs: on standard error and in a message box, never silently.
#include <string>

namespace tormel {

enum class HandOverProblem {
    // A copy holds the lock but answered nothing in time (stopped, hung in its exit).
    NoAnswer,
    // The copy was closing and took nothing more in.
    Closing,
    // The name the copy is reached by is held by a process of another user.
    Stranger,
    // A copy runs on this journal but cannot be reached from here (another network namespace).
    Unreachable,
    // The file's name is relative and the current folder is gone: no absolute path to hand over.
    NoAbsolutePath,
};

// file may be empty (a start with no file).
std::string handOverText(HandOverProblem problem, const std::string &file, bool japanese);

} // namespace tormel
