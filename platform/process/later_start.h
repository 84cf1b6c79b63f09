#pragma once
// Which start runs, and what a later one does: the order of the locks. The per-user instance
// lock comes first; a start that finds it taken hands its request to the running copy. One
// that takes it then claims the journal, which a copy with another runtime folder may hold:
// the folder's lock only tells that someone holds it (any program of the user may lock a
// folder), so its holder is asked over the journal's socket names before this start gives up
// or runs on its own.
#include <chrono>
#include <optional>
#include <string>

namespace tormel {

class RunningCopyListener;

// In a start that found the instance lock taken: hands file (may be empty) to the running
// copy; the start's exit status (see hand_over_report.h).
int handOverAsLaterStart(const std::string &file, const std::string &journalFolder);

// In a start that holds the instance lock and listens: takes the journal in journalFolder for
// this copy (nothing then), or hands file to the copy that holds it and gives the start's exit
// status. A lock that may be a `tormel --add`'s is waited for up to wait.
std::optional<int> claimJournal(RunningCopyListener &listener, const std::string &journalFolder,
                                const std::string &file, std::chrono::milliseconds wait);

} // namespace tormel
