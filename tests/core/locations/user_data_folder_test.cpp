/*
 * Checks the folder that holds a user's journal: where it lies, how it is made on first use and
 * when it is refused. userDataFolder works out the path from XDG_DATA_HOME and the home, and
 * prepareUserDataFolder acts on the disk. Its tests arrange a scratch tree, call it and compare
 * modes, contents or a snapshot taken before. test::outcomeOf turns an exception into text, which
 * is empty when nothing was thrown. prepareUserSettingsFolder also makes a private folder but lets
 * a failure pass.
 */
#include "core/locations/user_data_folder.h"

#include "core/messages/errors.h"
#include "tests/core/file_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace tormel {
namespace {

struct FolderCase {
    const char *name;
    const char *xdgDataHome;
    const char *home;
    std::optional<std::string> expected;
};

class UserDataFolder : public ::testing::TestWithParam<FolderCase> {};

TEST_P(UserDataFolder, FollowsTheUsersDataFolder)
{
    const FolderCase &c = GetParam();
    EXPECT_EQ(userDataFolder(c.xdgDataHome, c.home), c.expected);
}

// An absolute XDG_DATA_HOME wins and needs no home. Null, empty or relative, it gives way to
// .local/share under the home, which must be absolute itself. So "data" with /home/someone gives
// /home/someone/.local/share/tormel, and "someone" as the home gives nullopt.
INSTANTIATE_TEST_SUITE_P(
    Cases, UserDataFolder,
    ::testing::Values(
        FolderCase{"DataHome", "/srv/data", "/home/someone", "/srv/data/tormel"},
        FolderCase{"NoDataHome", nullptr, "/home/someone", "/home/someone/.local/share/tormel"},
        FolderCase{"EmptyDataHome", "", "/home/someone", "/home/someone/.local/share/tormel"},
        FolderCase{"RelativeDataHomeIgnored", "data", "/home/someone", "/home/someone/.local/share/tormel"},
        FolderCase{"DataHomeWithoutHome", "/srv/data", nullptr, "/srv/data/tormel"},
        FolderCase{"NoHome", nullptr, nullptr, std::nullopt},
        FolderCase{"RelativeHome", nullptr, "someone", std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

// The mask 07777 keeps the set-ID and sticky bits besides the nine permission bits, so a stray
// special bit also fails a comparison with 0700. stat follows links, so a link gives the mode of
// its target.
mode_t permissionBits(const std::string &path)
{
    // Zeroed, so that a failed stat returns 0, which no check here accepts. ASSERT_EQ cannot be
    // used in a function that returns a value.
    struct stat status{};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

TEST(PrepareUserDataFolder, MakesAPrivateFolderWithAnEmptyJournalOnFirstUse)
{
    const test::ScratchFolder scratch;
    const std::string folder = scratch.path("home/.local/share/tormel");

    prepareUserDataFolder(folder, "tormel.tmt");

    // Each parent that had to be made is private too, not just the last folder. Created with the
    // usual 0777 under a umask of 022, they would be 0755.
    for (const char *made : {"home", "home/.local", "home/.local/share", "home/.local/share/tormel"})
        EXPECT_EQ(permissionBits(scratch.path(made)), 0700u) << made;
    EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/tormel.tmt"));
    EXPECT_EQ(test::fileBytes(folder + "/tormel.tmt"), "");
    EXPECT_EQ(std::filesystem::directory_iterator(folder)->path().filename(), "tormel.tmt");
}

// A folder that is there is the user's: a later start adds nothing to it and changes
// nothing in it, even when the journal is missing from it (that start reports it).
TEST(PrepareUserDataFolder, LeavesAFolderThatIsThereAsItIs)
{
    const test::ScratchFolder scratch;
    const std::string withJournal = scratch.path("with");
    const std::string withoutJournal = scratch.path("without");
    std::filesystem::create_directory(withJournal);
    std::filesystem::create_directory(withoutJournal);
    ::chmod(withJournal.c_str(), 0755);
    test::putFileBytes(withJournal + "/tormel.tmt", "[2001/02/03]\r\nnote\r\n\r\n");
    // One snapshot covers both folders, so a journal rewritten in the first or created in the
    // second makes the comparison fail.
    const auto before = scratch.snapshot();

    prepareUserDataFolder(withJournal, "tormel.tmt");
    prepareUserDataFolder(withoutJournal, "tormel.tmt");

    EXPECT_EQ(scratch.snapshot(), before);
}

TEST(PrepareUserDataFolder, NamesTheFolderThatCannotBeMade)
{
    const test::ScratchFolder scratch;
    // A regular file where a parent folder should be makes the creation fail for root as well,
    // which missing permissions would not.
    test::putFileBytes(scratch.path("file"), "not a folder");

    const std::string outcome = test::outcomeOf([&] { prepareUserDataFolder(scratch.path("file/tormel"), "tormel.tmt"); });

    EXPECT_TRUE(outcome.starts_with("EFCreateError: ")) << outcome;
    // The message has to name the folder that was asked for, not just the part that is in the way.
    EXPECT_NE(outcome.find(scratch.path("file/tormel")), std::string::npos) << outcome;
}

// The settings' folder is made with its parents, private; one that cannot be made is left to
// the settings' write at the close, and a start goes on.
TEST(PrepareUserSettingsFolder, MakesAPrivateFolderOrLeavesTheFailureToTheWrite)
{
    const test::ScratchFolder scratch;
    const std::string folder = scratch.path("home/.config/tormel");
    prepareUserSettingsFolder(folder);
    struct stat status{};
    ASSERT_EQ(::stat(folder.c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    EXPECT_TRUE(std::filesystem::is_empty(folder));

    test::putFileBytes(scratch.path("file"), "not a folder");
    // An exception from this call would fail the test by itself, so the outcome needs no check of
    // its own. The file in the way must keep its bytes.
    prepareUserSettingsFolder(scratch.path("file/tormel"));
    EXPECT_EQ(test::fileBytes(scratch.path("file")), "not a folder");
}

// A folder the user would share with others is made the user's alone; one that others own,
// a link to the folder that another user made, or a folder in a place where others could swap
// it, is refused, and nothing is made in it.
struct SafetyCase {
    const char *name;
    bool needsRoot; // to give something to another user
    // Runs once the parent folder is there and before the snapshot. It decides what stands at the
    // folder's path, if anything.
    std::function<void(const test::ScratchFolder &, const std::string &folder)> arrange;
    bool refused;
};

class DataFolderSafety : public ::testing::TestWithParam<SafetyCase> {};

// Any number other than the running user's serves, because chown accepts ids that have no account.
constexpr uid_t anotherUser = 65533;

TEST_P(DataFolderSafety, RefusesOrMakesPrivateWhatOthersCouldFill)
{
    const SafetyCase &c = GetParam();
    // Without root the chown fails and the folder or link stays the user's own, so the refusal
    // that the case expects would not come.
    if (c.needsRoot && ::geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder to another user";
    const test::ScratchFolder scratch;
    const std::string folder = scratch.path("data/tormel");
    // The parent starts at 0755, writable by its owner alone, so it gives no cause for refusal
    // unless a case opens it.
    std::filesystem::create_directory(scratch.path("data"));
    ::chmod(scratch.path("data").c_str(), 0755);
    c.arrange(scratch, folder);
    // Taken after the arrangement, so that any difference later comes from the call under test.
    const auto before = scratch.snapshot();

    const std::string outcome = test::outcomeOf([&] { prepareUserDataFolder(folder, "tormel.tmt"); });

    if (c.refused) {
        EXPECT_NE(outcome.find(folder), std::string::npos) << outcome;
        // The message also names the variable with which the user can choose another place.
        EXPECT_NE(outcome.find("XDG_DATA_HOME"), std::string::npos) << outcome;
        EXPECT_EQ(scratch.snapshot(), before);
    } else {
        EXPECT_EQ(outcome, "");
        // For the case with a link this is the mode of the folder behind it.
        EXPECT_EQ(permissionBits(folder), 0700u);
    }
}

// Owner and place decide, not the folder's own mode. The user's folder at 0777 is narrowed to 0700
// and used. A parent at 0777 without the sticky bit is refused, because anyone could rename the
// folder away and put another in its place.
INSTANTIATE_TEST_SUITE_P(
    Cases, DataFolderSafety,
    ::testing::Values(
        SafetyCase{"OwnFolderOpenToAll", false,
                   [](const test::ScratchFolder &, const std::string &folder) {
                       std::filesystem::create_directory(folder);
                       ::chmod(folder.c_str(), 0777);
                   },
                   false},
        SafetyCase{"OwnLinkToOwnFolder", false,
                   [](const test::ScratchFolder &scratch, const std::string &folder) {
                       std::filesystem::create_directory(scratch.path("synced"));
                       ::chmod(scratch.path("synced").c_str(), 0700);
                       std::filesystem::create_directory_symlink(scratch.path("synced"), folder);
                   },
                   false},
        SafetyCase{"SharedPlaceThatIsNotSticky", false,
                   [](const test::ScratchFolder &scratch, const std::string &) {
                       ::chmod(scratch.path("data").c_str(), 0777);
                   },
                   true},
        SafetyCase{"AnotherUsersFolder", true,
                   [](const test::ScratchFolder &, const std::string &folder) {
                       // Open to all, so the running user could write here without trouble; the
                       // refusal has to come from the owner alone.
                       std::filesystem::create_directory(folder);
                       ::chmod(folder.c_str(), 0777);
                       ::chown(folder.c_str(), anotherUser, anotherUser);
                   },
                   true},
        SafetyCase{"AnotherUsersLinkToOwnFolder", true,
                   [](const test::ScratchFolder &scratch, const std::string &folder) {
                       // The target is the user's own and private, so only the link can cause the
                       // refusal: its owner could replace it with one that leads elsewhere. lchown
                       // changes the link itself, where chown would follow it to the target.
                       std::filesystem::create_directory(scratch.path("own"));
                       ::chmod(scratch.path("own").c_str(), 0700);
                       std::filesystem::create_directory_symlink(scratch.path("own"), folder);
                       ::lchown(folder.c_str(), anotherUser, anotherUser);
                   },
                   true}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace tormel
