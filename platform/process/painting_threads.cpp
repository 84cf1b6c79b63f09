#include "platform/process/painting_threads.h"

#include "platform/process/address_space_limit.h"

#include <QSemaphore>
#include <QThreadPool>

#include <memory>
#include <thread>
#include <utility>
#include <pthread.h>
#include <sys/mman.h>

namespace tormel {

namespace {

// A new thread's stack and guard page, as the C library maps it, and a little for its
// thread-local data.
std::size_t threadRoom()
{
    std::size_t stack = std::size_t(8) << 20;
    pthread_attr_t defaults;
    if (pthread_getattr_default_np(&defaults) == 0) {
        pthread_attr_getstacksize(&defaults, &stack);
        pthread_attr_destroy(&defaults);
    }
    return stack + (std::size_t(1) << 20);
}

// A thread of the default size starts and ends: its stack then waits in the C library's cache,
// and the pool's next thread takes it without mapping more. Qt itself cannot tell that its
// pool's thread did not start.
bool threadCanStart()
{
    try {
        std::thread([] {}).join();
        return true;
    } catch (...) { // no thread, or no memory for its state
        return false;
    }
}

void makePoolThreads()
{
    QThreadPool &pool = *QThreadPool::globalInstance();
    pool.setExpiryTimeout(-1);
    // Each holds its thread until all are made: an idle thread would take the next one.
    struct Gate {
        QSemaphore started;
        QSemaphore release;
    };
    const auto gate = std::make_shared<Gate>();
    const int wanted = pool.maxThreadCount();
    int made = 0;
    // Under an address-space limit each stack takes its share: past the first thread, whose room
    // was held back, the window's first show keeps its room.
    while (made < wanted && (made == 0 || roomForFirstShow(threadRoom())) && threadCanStart()) {
        try {
            pool.start([gate] {
                gate->started.release();
                gate->release.acquire();
            });
        } catch (...) { // no memory for the task: the pool took nothing
            break;
        }
        ++made;
        // Bounded, should this one fail after all: the pool counts it as busy for good.
        if (!gate->started.tryAcquire(1, 5000))
            break;
    }
    gate->release.release(wanted);
    if (made > 0 && made < wanted)
        pool.setMaxThreadCount(made);
}

} // namespace

PaintingThreads::PaintingThreads() : roomSize_(threadRoom())
{
    // Address space only: nothing is touched, nothing is committed.
    void *room = ::mmap(nullptr, roomSize_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    room_ = room == MAP_FAILED ? nullptr : room;
}

PaintingThreads::~PaintingThreads()
{
    if (room_)
        ::munmap(room_, roomSize_);
}

// Runs where nothing may throw (at the end of the load, whatever became of it): what cannot be
// made is left to the pool, as before.
void PaintingThreads::keep() noexcept
{
    if (room_)
        ::munmap(std::exchange(room_, nullptr), roomSize_);
    static const bool made = [] {
        try {
            makePoolThreads();
        } catch (...) { // no memory even for the gate: the pool makes its threads as it needs them
        }
        return true;
    }();
    (void)made;
}

} // namespace tormel
