/*
 * Checks where the journal, its draft and its settings live in two layouts, one made from a data
 * folder and a configuration folder and one beside the program. An optional home goes through
 * configFolder, and journalPathsForUser takes the result. settingsFileToRead then chooses between
 * the new and the former settings by what is on the disk, so its tests work in a scratch folder.
 */
#include "core/locations/home_folder.h"
#include "core/locations/journal_paths.h"

#include "tests/core/file_test_support.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tormel {
namespace {

struct HomeCase {
    const char *name;
    const char *homeVariable;
    const char *accountHome;
    std::optional<std::string> expected;
};

class HomeFolderTest : public ::testing::TestWithParam<HomeCase> {};

TEST_P(HomeFolderTest, IsAnAbsoluteHomeOrNone)
{
    const HomeCase &c = GetParam();
    EXPECT_EQ(homeFolder(c.homeVariable, c.accountHome), c.expected);
}

// A home counts only when it is absolute. The variable comes first; null, empty or relative, it
// gives way to the account's home, and when that is no absolute path either the result is nullopt.
INSTANTIATE_TEST_SUITE_P(
    Cases, HomeFolderTest,
    ::testing::Values(HomeCase{"Home", "/home/someone", "/home/account", "/home/someone"},
                      HomeCase{"NoHomeTakesTheAccount", nullptr, "/home/account", "/home/account"},
                      HomeCase{"EmptyHomeTakesTheAccount", "", "/home/account", "/home/account"},
                      HomeCase{"RelativeHomeTakesTheAccount", "someone", "/home/account", "/home/account"},
                      HomeCase{"RelativeAccountIsNone", "someone", "account", std::nullopt},
                      HomeCase{"Nothing", nullptr, nullptr, std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

struct PathsCase {
    const char *name;
    const char *xdgConfigHome;
    std::optional<std::string> home;
    std::string settings;
    // Empty when the settings have no earlier place to be read from.
    std::string formerSettings;
};

class UserJournalPathsTest : public ::testing::TestWithParam<PathsCase> {};

// Installed for everyone: the journal stays in the data folder, the settings go to the
// configuration folder and remember where they were; the fallbacks stay as they were.
TEST_P(UserJournalPathsTest, PutsTheSettingsInTheConfigurationFolder)
{
    const PathsCase &c = GetParam();
    // Both functions run as one chain, so a wrong choice of configuration folder shows up as a
    // wrong settings path below.
    const JournalPaths paths = journalPathsForUser("/data/tormel", configFolder(c.xdgConfigHome, c.home));
    EXPECT_EQ(paths.memory, "/data/tormel/tormel.tmt");
    EXPECT_EQ(paths.draft, "/data/tormel/tormel.draft");
    // The journal has no second place in this layout, so its fallback equals its path. The
    // settings fallback is a bare name, which the system resolves against the current folder.
    EXPECT_EQ(paths.memoryFallback, "/data/tormel/tormel.tmt");
    EXPECT_EQ(paths.settingsFallback, "tormel.ini");
    EXPECT_EQ(paths.settings, c.settings);
    EXPECT_EQ(paths.formerSettings, c.formerSettings);
}

// With no XDG value, /home/someone gives /home/someone/.config, and tormel/tormel.ini is added to
// that. With no home either there is no configuration folder: the settings stay in /data/tormel
// and there is no former place to remember.
INSTANTIATE_TEST_SUITE_P(
    Cases, UserJournalPathsTest,
    ::testing::Values(
        PathsCase{"ConfigHome", "/srv/config", "/home/someone", "/srv/config/tormel/tormel.ini", "/data/tormel/tormel.ini"},
        PathsCase{"DefaultConfigFolder", nullptr, "/home/someone", "/home/someone/.config/tormel/tormel.ini",
                  "/data/tormel/tormel.ini"},
        PathsCase{"RelativeConfigHomeIgnored", "config", "/home/someone", "/home/someone/.config/tormel/tormel.ini",
                  "/data/tormel/tormel.ini"},
        PathsCase{"ConfigHomeWithoutHome", "/srv/config", std::nullopt, "/srv/config/tormel/tormel.ini",
                  "/data/tormel/tormel.ini"},
        PathsCase{"NoConfigFolderKeepsThemBesideTheJournal", nullptr, std::nullopt, "/data/tormel/tormel.ini", ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(JournalPathsBesideTest, KeepsEverythingBesideTheProgram)
{
    const JournalPaths paths = journalPathsBeside("/opt/notes/tormel");
    // The whole struct is compared. Both fallbacks are bare names here, and the former settings
    // are empty because the settings never moved.
    EXPECT_EQ(paths, (JournalPaths{"/opt/notes/tormel.tmt", "/opt/notes/tormel.draft", "/opt/notes/tormel.ini",
                                   "tormel.tmt", "tormel.ini", ""}));
}

struct ReadCase {
    const char *name;
    bool settingsThere;
    bool formerThere;
    bool readsFormer;
};

class SettingsFileToReadTest : public ::testing::TestWithParam<ReadCase> {};

// The former settings are read only while the settings file is missing: once the close has
// written the new one, the old one is never read again.
TEST_P(SettingsFileToReadTest, ReadsTheFormerSettingsOnlyWhileTheNewAreMissing)
{
    const ReadCase &c = GetParam();
    const test::ScratchFolder folder;
    JournalPaths paths = journalPathsForUser(folder.path("data"), folder.path("config"));
    if (c.settingsThere)
        test::putFileBytes(folder.path("settings.ini"), "[Form]\r\n");
    if (c.formerThere)
        test::putFileBytes(folder.path("former.ini"), "[Form]\r\n");
    // Both settings paths are replaced by names in the scratch folder, so that each file can be
    // there or missing on its own.
    paths.settings = folder.path("settings.ini");
    paths.formerSettings = folder.path("former.ini");
    EXPECT_EQ(settingsFileToRead(paths), c.readsFormer ? paths.formerSettings : paths.settings);
}

// The former file must exist and the new one be missing for the former to be chosen. With neither
// there, the answer is the new path.
INSTANTIATE_TEST_SUITE_P(Cases, SettingsFileToReadTest,
                         ::testing::Values(ReadCase{"OnlyFormer", false, true, true}, ReadCase{"Both", true, true, false},
                                           ReadCase{"OnlyNew", true, false, false}, ReadCase{"Neither", false, false, false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(SettingsFileToReadTest, WithoutAFormerPlaceReadsTheSettingsFile)
{
    const test::ScratchFolder folder;
    // No file is created here: the settings path comes back although nothing exists at it.
    const JournalPaths paths = journalPathsBeside(folder.path("tormel"));
    EXPECT_EQ(settingsFileToRead(paths), folder.path("tormel.ini"));
}

} // namespace
} // namespace tormel
