/*
 * Checks where the state folder lies and that it is private once prepared. stateFolder works out
 * the path from XDG_STATE_HOME, the home and, unless the install is for everyone, the journal's
 * path. prepareStateFolder then makes that folder on the disk or corrects its mode.
 */
#include "core/locations/state_folder.h"

#include "tests/core/file_test_support.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <sys/stat.h>

namespace tormel {
namespace {

struct StateCase {
    const char *name;
    const char *xdgStateHome;
    const char *home;
    bool forEveryone;
    std::optional<std::string> expected;
};

class StateFolder : public ::testing::TestWithParam<StateCase> {};

TEST_P(StateFolder, IsTheMachinesOwnFolder)
{
    const StateCase &c = GetParam();
    EXPECT_EQ(stateFolder(c.xdgStateHome, c.home, c.forEveryone, "/home/someone/tools/tormel.tmt"), c.expected);
}

// A per-user install gets a subfolder named after the folder that holds the journal, here tools,
// with a suffix. The suffix is spelled out, so a change in how it is made fails here; such a
// change would leave existing state folders unfound.
INSTANTIATE_TEST_SUITE_P(
    Cases, StateFolder,
    ::testing::Values(
        StateCase{"SystemInstall", nullptr, "/home/someone", true, "/home/someone/.local/state/tormel"},
        StateCase{"SystemInstallStateHome", "/srv/state", "/home/someone", true, "/srv/state/tormel"},
        StateCase{"RelativeStateHomeIgnored", "state", "/home/someone", true, "/home/someone/.local/state/tormel"},
        StateCase{"PerUserInstall", nullptr, "/home/someone", false,
                  "/home/someone/.local/state/tormel/tools-" + std::string("1fd956a86c6d1139")},
        StateCase{"NoHome", nullptr, nullptr, true, std::nullopt},
        StateCase{"RelativeHome", "", "someone", false, std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(StateFolderName, TwoPerUserJournalsNeverShareOne)
{
    // Both journals lie in a folder named tormel, so only the suffix can tell them apart. The last
    // check asks for the first path again, because a name that varied between calls would lose the
    // state.
    const auto one = stateFolder(nullptr, "/h", false, "/opt/a/tormel/tormel.tmt");
    const auto other = stateFolder(nullptr, "/h", false, "/opt/b/tormel/tormel.tmt");
    ASSERT_TRUE(one && other);
    EXPECT_NE(*one, *other);
    EXPECT_EQ(one->rfind("/h/.local/state/tormel/tormel-", 0), 0U) << *one;
    EXPECT_EQ(stateFolder(nullptr, "/h", false, "/opt/a/tormel/tormel.tmt"), one);
}

TEST(PrepareStateFolder, MakesItAndItsParentsPrivate)
{
    test::ScratchFolder scratch;
    const std::string folder = scratch.path("state/tormel/tools-1");
    prepareStateFolder(folder);
    struct stat status{};
    ASSERT_EQ(::stat(folder.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700U);
    // Opens the finished folder to others, to show that a second call narrows a folder that
    // already exists.
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    prepareStateFolder(folder);
    ASSERT_EQ(::stat(folder.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700U);
}

} // namespace
} // namespace tormel
