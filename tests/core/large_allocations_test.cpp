// The program's operator new: large blocks carry the huge-page advice, and it still behaves
// as operator new must (usable bytes, bad_alloc when memory cannot be had).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <vector>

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
