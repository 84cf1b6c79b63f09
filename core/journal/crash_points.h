#pragma once
// A seam for the kill tests: with TORMEL_CRASH_AT naming a step of the journal's saves, the
// process kills itself (SIGKILL) when it gets there, so that a test can stop it exactly
// between two steps. Unset (always, outside the tests), each call costs one getenv.
namespace tormel {

// The steps: "log-half-appended" (a record half written), "log-appended", "rewrite-written"
// (the new journal on disk, not yet recorded), "rewrite-committed" (recorded in the log, not
// yet in place), "rewrite-placed" (in place, the log not yet truncated), "log-replaced".
void crashPoint(const char *step);
bool crashPointIs(const char *step);

} // namespace tormel
