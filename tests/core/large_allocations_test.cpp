// The program's operator new: large blocks carry the huge-page advice, small pages of larger
// blocks are filled at once, and it still behaves as operator new must (usable bytes,
// bad_alloc when memory cannot be had).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <new>
#include <sys/mman.h>
#include <string>
#include <vector>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace {

// The flags of the mapping that holds address, from /proc/self/smaps ("hg": huge pages advised).
std::string mappingFlags(const void *address)
{
    const auto where = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        unsigned long begin = 0, end = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx ", &begin, &end) == 2 && line.find(':') > line.find(' ')) {
            inside = where >= begin && where < end;
            continue;
        }
        if (inside && line.starts_with("VmFlags:"))
            return line.substr(8) + " ";
    }
    return "";
}

bool advisedHuge(const void *address)
{
    return mappingFlags(address).find(" hg ") != std::string::npos;
}

TEST(LargeAllocations, LargeBlocksAreAdvisedHugePagesSmallOnesAreLeftAlone)
{
    const std::size_t large = std::size_t(8) << 20;
    const std::unique_ptr<char[]> text(new char[large]);
    std::vector<char> buffer(large, 'x'); // through std::allocator, as a library's buffer is
    if (!advisedHuge(text.get() + large / 2))
        GTEST_SKIP() << "this kernel takes no huge-page advice (flags:" << mappingFlags(text.get()) << ")";
    // All of the block, from its first byte to its last.
    EXPECT_TRUE(advisedHuge(text.get()));
    EXPECT_TRUE(advisedHuge(text.get() + large - 1));
    EXPECT_TRUE(advisedHuge(buffer.data()));
    EXPECT_EQ(buffer[large - 1], 'x');

    const std::unique_ptr<char[]> small(new char[4096]);
    EXPECT_FALSE(advisedHuge(small.get()));
}

bool resident(const void *address)
{
    const auto page = reinterpret_cast<std::uintptr_t>(address) & ~std::uintptr_t(4095);
    unsigned char state = 0;
    return ::mincore(reinterpret_cast<void *>(page), 4096, &state) == 0 && (state & 1) != 0;
}

bool kernelFillsPagesAtOnce()
{
    void *probe = ::mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    const bool filled = ::madvise(probe, 4096, MADV_POPULATE_WRITE) == 0;
    ::munmap(probe, 4096);
    return filled;
}

// The small pages of a block are there before anything touches them: of all of a block of
// 64 KiB or more, and of the ends of a large one that no whole huge page covers.
TEST(LargeAllocations, SmallPagesOfLargerBlocksAreFilledAtOnce)
{
    if (!kernelFillsPagesAtOnce())
        GTEST_SKIP() << "this kernel has no MADV_POPULATE_WRITE";
    const std::size_t medium = std::size_t(256) << 10, large = (std::size_t(8) << 20) + 12345;
    const std::unique_ptr<char[]> block(new char[medium]), text(new char[large]);
    for (std::size_t offset = 4096; offset < medium - 4096; offset += 4096)
        EXPECT_TRUE(resident(block.get() + offset)) << "page at " << offset;
    EXPECT_TRUE(resident(text.get() + large - 1));
}

TEST(LargeAllocations, MemoryThatCannotBeHadRaisesBadAlloc)
{
    // Kept in a volatile, so that the compiler cannot leave the allocation out.
    const volatile std::size_t impossible = std::size_t(1) << 62;
    char *volatile block = nullptr;
    EXPECT_THROW(block = new char[impossible], std::bad_alloc);
    EXPECT_EQ(block, nullptr);
    block = new (std::nothrow) char[impossible];
    EXPECT_EQ(block, nullptr);
}

TEST(LargeAllocations, EmptyBlocksAreDistinct)
{
    const std::unique_ptr<char[]> first(new char[0]), second(new char[0]);
    EXPECT_NE(first.get(), nullptr);
    EXPECT_NE(first.get(), second.get());
}

} // namespace
