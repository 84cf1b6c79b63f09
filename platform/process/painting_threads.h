#pragma once
// Qt 6.4 splits a large fill or image conversion across its global thread pool and waits for
// every piece. A pool thread that cannot be created (an address-space or process limit) goes
// unnoticed: its piece never runs, and the window waits forever inside its paint, deaf to
// Ctrl+Q and SIGTERM. Idle pool threads also end after 30 s, so a later paint needs new ones.
//
// So the pool's threads are made once, before the first paint, and kept for the program's
// life: no paint ever asks for a new thread. Room for one thread's stack is held back while
// the journal takes its memory, so at least one can always be made; where fewer than the
// pool wants can be made, the pool is held to those, and Qt queues the pieces on them. They
// are made after the journal's load, not before: a new thread takes a malloc arena of 64 MiB
// of address space while there is room for it, room a large journal would then lack.
#include <cstddef>

namespace tormel {

class PaintingThreads {
public:
    // Holds back the room for one thread. Construct before the large allocations.
    PaintingThreads();
    ~PaintingThreads();
    PaintingThreads(const PaintingThreads &) = delete;
    PaintingThreads &operator=(const PaintingThreads &) = delete;

    // Gives the room back and makes the threads. Call on the GUI thread before anything is
    // painted; once for the process is enough, later calls only give their room back.
    void keep() noexcept;

private:
    void *room_ = nullptr;
    std::size_t roomSize_ = 0;
};

} // namespace tormel
