/*
 * Checks how companionPath turns the program's path into the path of a file beside it: the last
 * extension of the file name is replaced, or the new one is added where there is none, and the
 * folder part stays. One parameterized test compares the results as plain strings.
 */
#include "core/locations/companion_path.h"

#include <gtest/gtest.h>

#include <string>

namespace tormel {
namespace {

struct CompanionCase {
    const char *name;
    const char *programPath;
    const char *extension;
    const char *expected;
};

class CompanionPathTest : public ::testing::TestWithParam<CompanionCase> {};

TEST_P(CompanionPathTest, ReplacesTheFileNamesExtension)
{
    const CompanionCase &c = GetParam();
    EXPECT_EQ(companionPath(c.programPath, c.extension), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, CompanionPathTest,
    ::testing::Values(
        CompanionCase{"NoExtension", "/home/u/tormel", ".tmt", "/home/u/tormel.tmt"},
        CompanionCase{"SettingsFile", "/home/u/tormel", ".ini", "/home/u/tormel.ini"},
        CompanionCase{"DotInFolderName", "/opt/memo.old/tormel", ".tmt", "/opt/memo.old/tormel.tmt"},
        CompanionCase{"ExtensionReplaced", "/a/b.c/tormel.bin", ".tmt", "/a/b.c/tormel.tmt"},
        CompanionCase{"OnlyLastExtension", "/a/tormel.tar.gz", ".ini", "/a/tormel.tar.ini"},
        CompanionCase{"TrailingDot", "/a/tormel.", ".tmt", "/a/tormel.tmt"},
        CompanionCase{"HiddenFileKeepsItsName", "/a/.tormel", ".tmt", "/a/.tormel.tmt"},
        CompanionCase{"HiddenFileWithExtension", "/a/.tormel.bin", ".tmt", "/a/.tormel.tmt"},
        CompanionCase{"BareName", "tormel", ".tmt", "tormel.tmt"},
        CompanionCase{"BareHiddenName", ".tormel", ".tmt", ".tormel.tmt"},
        CompanionCase{"BackslashIsANameCharacter", "/a/b.c\\tormel", ".tmt", "/a/b.tmt"},
        CompanionCase{"ColonIsANameCharacter", "/a/x.y:tormel", ".tmt", "/a/x.tmt"},
        CompanionCase{"DoubleByteName", "/a/\x95\x5c.bin", ".tmt", "/a/\x95\x5c.tmt"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace tormel
