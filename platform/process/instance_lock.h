#pragma once
// One running copy per user: an advisory lock on a file in the user's private runtime
// folder. The kernel drops the lock with the process however it ends, so nothing is
// ever left behind that would stop the next start.
#include <string>

namespace tormel {

// Takes the per-user lock that marks a running copy. Returns true when this process
// now holds it (it keeps it for the life of the process), false when another copy
// holds it. Also true when no trustworthy lock folder exists: the copy then runs
// unguarded rather than refusing to start.
bool acquireInstanceLock();

// The lock's folder when it is this user's alone, by the same rules as the lock itself,
// else empty: the place where a running copy may be reached.
std::string privateInstanceFolder();

} // namespace tormel
