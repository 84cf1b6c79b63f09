// Every C++ allocation of the process, the libraries' included, comes through here: a large
// block is asked to be backed by transparent huge pages before anything touches it, and the
// small pages of a block of 64 KiB or more are filled in one call.
//
// The large blocks are the memory box's text and its line index inside QScintilla, and the
// save's copy of the text: each is filled right after it is allocated. On a virtual machine
// the first touch of each 4 KiB page can cost more than the bytes written into it (about
// 12 µs); a huge page takes one fault per 2 MiB. glibc's own switch for this
// (GLIBC_TUNABLES=glibc.malloc.hugetlb=1) is read only when a process starts, so it would
// take a second start of the program, or a launcher that every way of starting it passes
// through. The advice is a hint: where huge pages are off, nothing changes. A block filled at
// once holds its memory from the start; the blocks of this size are those written right away.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <sys/mman.h>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace {

constexpr std::size_t hugePageSize = std::size_t(2) << 20;
constexpr std::uintptr_t smallPageSize = 4096;
// Smaller blocks are left as malloc gives them; from this size on they are mapped afresh.
constexpr std::size_t populatedSize = std::size_t(64) << 10;

std::uintptr_t below(std::uintptr_t address, std::uintptr_t pageSize)
{
    return address & ~(pageSize - 1);
}

// A block's pages, the ones it shares with its neighbours included: advice and filling
// apply to whole pages, and those hold memory in use already.
std::uintptr_t above(std::uintptr_t address, std::uintptr_t pageSize)
{
    return below(address + pageSize - 1, pageSize);
}

// Fills the pages of [begin, end) in one call rather than with one fault each: on a virtual
// machine a fault costs many times the zeroing of its page. Where the call is unknown
// (Linux before 5.14) the pages come with their faults, as without it.
void populate(std::uintptr_t begin, std::uintptr_t end)
{
    if (end > begin)
        ::madvise(reinterpret_cast<void *>(begin), end - begin, MADV_POPULATE_WRITE);
}

// From the page that holds the block's start, as glibc's own switch does: the mapping stays
// one piece. The parts at its two ends that no whole huge page covers stay on small pages:
// those are filled at once.
void adviseHugePages(std::uintptr_t block, std::size_t size)
{
    const std::uintptr_t begin = below(block, smallPageSize), end = above(block + size, smallPageSize);
    ::madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
    const std::uintptr_t firstHuge = above(begin, hugePageSize);
    const std::uintptr_t lastHuge = std::max(below(end, hugePageSize), firstHuge);
    populate(begin, std::min(firstHuge, end));
    populate(lastHuge, end);
}

void *allocate(std::size_t size)
{
    if (size == 0)
        size = 1;
    for (;;) {
        if (void *block = std::malloc(size)) {
            const auto address = reinterpret_cast<std::uintptr_t>(block);
            if (size >= hugePageSize)
                adviseHugePages(address, size);
            else if (size >= populatedSize)
                populate(below(address, smallPageSize), above(address + size, smallPageSize));
            return block;
        }
        const std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}

} // namespace

void *operator new(std::size_t size)
{
    return allocate(size);
}

void *operator new[](std::size_t size)
{
    return allocate(size);
}

void operator delete(void *block) noexcept
{
    std::free(block);
}

void operator delete(void *block, std::size_t) noexcept
{
    std::free(block);
}

void operator delete[](void *block) noexcept
{
    std::free(block);
}

void operator delete[](void *block, std::size_t) noexcept
{
    std::free(block);
}
