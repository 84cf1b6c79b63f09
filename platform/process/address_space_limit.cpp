#include "platform/process/address_space_limit.h"

#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>

namespace tormel {

namespace {

// The icon's pictures and the first backing store of a window as large as a 2560 x 1440 screen,
// with room to spare for the first paint.
constexpr std::size_t firstShowRoom = std::size_t(24) << 20;

} // namespace

void shareMallocArenaUnderAddressLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        ::mallopt(M_ARENA_MAX, 1);
}

bool roomForFirstShow(std::size_t besides)
{
    // Address space only: nothing is touched, nothing is committed.
    const std::size_t size = firstShowRoom + besides;
    void *room = ::mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (room == MAP_FAILED)
        return false;
    ::munmap(room, size);
    return true;
}

} // namespace tormel
