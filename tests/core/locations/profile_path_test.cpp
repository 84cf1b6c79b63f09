/*
 * Checks how a profile's name becomes a path: a bare file name goes into the configuration folder,
 * while a path that contains a folder comes back as it is. The functions take only the name and
 * find the folder through XDG_CONFIG_HOME and HOME, so the tests set both variables first. The
 * variant for writing gives the same path and also makes the configuration folder.
 */
#include "core/locations/profile_path.h"

#include "tests/core/environment_variable.h"
#include "tests/core/file_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace tormel {
namespace {

struct PathCase {
    const char *name;
    std::optional<std::string> configHome;
    std::string path;
    std::string expected;
};

class ResolveProfilePath : public ::testing::TestWithParam<PathCase> {};

TEST_P(ResolveProfilePath, PutsABareNameInTheConfigurationFolder)
{
    const PathCase &c = GetParam();
    // HOME is fixed in each case, so the expected default folder does not depend on who runs the
    // tests.
    const test::EnvironmentVariable home("HOME", "/home/someone");
    const test::EnvironmentVariable configHome("XDG_CONFIG_HOME", c.configHome);
    EXPECT_EQ(resolveProfilePath(c.path), c.expected);
}

// An empty or relative XDG_CONFIG_HOME counts as none. One slash in the path is enough to leave it
// alone, so ./tormel.ini still means the current folder.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResolveProfilePath,
    ::testing::Values(
        PathCase{"ConfigHome", "/srv/config", "tormel.ini", "/srv/config/tormel.ini"},
        PathCase{"NoConfigHome", std::nullopt, "tormel.ini", "/home/someone/.config/tormel.ini"},
        PathCase{"EmptyConfigHome", "", "tormel.ini", "/home/someone/.config/tormel.ini"},
        PathCase{"RelativeConfigHomeIgnored", "config", "tormel.ini", "/home/someone/.config/tormel.ini"},
        PathCase{"AbsolutePathUnchanged", "/srv/config", "/opt/tormel/tormel.ini", "/opt/tormel/tormel.ini"},
        PathCase{"RelativePathWithFolderUnchanged", "/srv/config", "./tormel.ini", "./tormel.ini"},
        PathCase{"SubfolderUnchanged", "/srv/config", "sub/tormel.ini", "sub/tormel.ini"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ResolveProfilePathForWriting, CreatesTheMissingConfigurationFolder)
{
    const test::ScratchFolder folder;
    const std::string config = folder.path("home/.config");
    // The test does not create home itself, so the writing call has to make two levels, home and
    // .config.
    const test::EnvironmentVariable home("HOME", folder.path("home"));
    const test::EnvironmentVariable configHome("XDG_CONFIG_HOME", std::nullopt);

    EXPECT_EQ(resolveProfilePath("tormel.ini"), config + "/tormel.ini");
    EXPECT_FALSE(std::filesystem::exists(config)); // reading creates nothing
    EXPECT_EQ(resolveProfilePathForWriting("tormel.ini"), config + "/tormel.ini");
    EXPECT_TRUE(std::filesystem::is_directory(config));
}

TEST(ResolveProfilePathForWriting, CreatesNoFolderForAPathWithADirectory)
{
    const test::ScratchFolder folder;
    const std::string path = folder.path("missing/tormel.ini");
    // The missing parent stays missing, so a write to this path fails unless the caller makes the
    // folder.
    EXPECT_EQ(resolveProfilePathForWriting(path), path);
    EXPECT_FALSE(std::filesystem::exists(folder.path("missing")));
}

} // namespace
} // namespace tormel
