// Every C++ allocation of the process, the libraries' included, comes through here: a large
// block is asked to be backed by transparent huge pages before anything touches it.
//
// The large blocks are the memory box's text and its line index inside QScintilla, and the
// save's copy of the text: each is filled right after it is allocated. On a virtual machine
// the first touch of each 4 KiB page can cost more than the bytes written into it (about
// 12 µs); a huge page takes one fault per 2 MiB. glibc's own switch for this
// (GLIBC_TUNABLES=glibc.malloc.hugetlb=1) is read only when a process starts, so it would
// take a second start of the program, or a launcher that every way of starting it passes
// through. The advice is a hint: where huge pages are off, nothing changes.
#include <cstdint>
#include <cstdlib>
#include <new>
#include <sys/mman.h>

namespace {

constexpr std::size_t hugePageSize = std::size_t(2) << 20;
constexpr std::uintptr_t smallPageSize = 4096;

// From the page that holds the block's start, as glibc's own switch does: the mapping stays
// one piece.
void adviseHugePages(void *block, std::size_t size)
{
    const auto begin = reinterpret_cast<std::uintptr_t>(block) & ~(smallPageSize - 1);
    ::madvise(reinterpret_cast<void *>(begin), reinterpret_cast<std::uintptr_t>(block) + size - begin, MADV_HUGEPAGE);
}

void *allocate(std::size_t size)
{
    if (size == 0)
        size = 1;
    for (;;) {
        if (void *block = std::malloc(size)) {
            if (size >= hugePageSize)
                adviseHugePages(block, size);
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
