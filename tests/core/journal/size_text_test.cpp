/*
 * Checks that sizeText gives a file's size as a decimal count of whole kilobytes of 1024 bytes,
 * for sizes from nothing to beyond 4 GiB.
 */
#include "core/journal/size_text.h"

#include "tests/core/file_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace tormel {
namespace {

using test::ScratchFolder;

struct SizeCase {
    const char *name;
    off_t size;
    const char *expected;
};

class SizeTextTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(SizeTextTest, GivesWholeKilobytes)
{
    ScratchFolder folder;
    const std::string path = folder.path("memo.tmt");
    // truncate works only on a file that exists, so an empty one is made first.
    test::putFileBytes(path, "");
    // Sparse: even the gigabyte files take no disk space.
    ASSERT_EQ(::truncate(path.c_str(), GetParam().size), 0);

    EXPECT_EQ(sizeText(path), GetParam().expected);
}

// Typed as off_t so that the products below are computed in off_t; 4 * 2^30 would not fit in a
// 32-bit int.
constexpr off_t gib = off_t{1} << 30;

// Sizes round down: 2047 bytes give 1, and 4 GiB + 1023 still gives 4194304.
INSTANTIATE_TEST_SUITE_P(
    Sizes, SizeTextTest,
    ::testing::Values(SizeCase{"Empty", 0, "0"}, SizeCase{"JustBelowOne", 1023, "0"},
                      SizeCase{"One", 1024, "1"}, SizeCase{"JustBelowTwo", 2047, "1"},
                      SizeCase{"Ten", 10240, "10"},
                      SizeCase{"TwoGiB", 2 * gib, "2097152"},
                      SizeCase{"ThreeGiB", 3 * gib, "3145728"},
                      SizeCase{"FourGiBAndABit", 4 * gib + 1023, "4194304"},
                      SizeCase{"FiveGiB", 5 * gib, "5242880"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SizeTextTest, NothingThereCountsAsZero)
{
    ScratchFolder folder;
    std::filesystem::create_directory(folder.path("folder"));

    EXPECT_EQ(sizeText(folder.path("missing.tmt")), "0");
    // A folder has a size of its own on disk, which must not be shown.
    EXPECT_EQ(sizeText(folder.path("folder")), "0");
}

} // namespace
} // namespace tormel
