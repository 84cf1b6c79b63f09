#pragma once
// A start under an address-space limit (prlimit --as, ulimit -v). Each thread's first malloc
// takes an arena of 64 MiB of address space while there is room for one; a few threads use up
// a tight limit that way, and Qt's own allocations are not checked: the window's first show
// (its icon for the window manager, its first backing store) crashed on what was left.

#include <cstddef>

namespace tormel {

// Under a limit, every thread allocates from the one main arena: the address space goes to
// what is allocated. Without a limit nothing changes. Call first thing, before any thread.
void shareMallocArenaUnderAddressLimit();

// Whether the address space still has room for the window's first show, and for `besides`
// bytes more: without it the start ends with the out-of-memory report rather than crash
// inside the show.
bool roomForFirstShow(std::size_t besides = 0);

} // namespace tormel
