#include "platform/process/journal_lock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace tormel {
namespace {

namespace fs = std::filesystem;

// Each test locks folders of its own: a lock taken here is kept until the test program ends,
// as the program keeps it.
class JournalLockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char name[] = "/tmp/tormel-journal-lock-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        root_ = name;
        fs::create_directory(root_ / "journal");
        fs::create_directory(root_ / "other");
        fs::create_directory_symlink(root_ / "journal", root_ / "link");
    }

    void TearDown() override { fs::remove_all(root_); }

    std::string at(const char *name) const { return (root_ / name).string(); }

    fs::path root_;
};

// A second copy finds the journal's folder taken by whatever path it names it, and the same
// key for reaching the copy that runs on it.
TEST_F(JournalLockTest, SecondCopyOnTheSameFolderFindsItHeld)
{
    const JournalLock first = lockJournalFolder(at("journal"));
    ASSERT_FALSE(first.heldElsewhere);
    ASSERT_FALSE(first.folderKey.empty());
    for (const std::string &path : {at("journal"), at("link"), at("journal") + "/../journal/."}) {
        SCOPED_TRACE(path);
        const JournalLock second = lockJournalFolder(path);
        EXPECT_TRUE(second.heldElsewhere);
        EXPECT_EQ(second.folderKey, first.folderKey);
    }
    const JournalLock other = lockJournalFolder(at("other"));
    EXPECT_FALSE(other.heldElsewhere);
    EXPECT_NE(other.folderKey, first.folderKey);
}

// A folder that is not there leaves the copy unguarded rather than refusing to start.
TEST_F(JournalLockTest, MissingFolderStartsUnguarded)
{
    const JournalLock lock = lockJournalFolder(at("missing"));
    EXPECT_FALSE(lock.heldElsewhere);
    EXPECT_TRUE(lock.folderKey.empty());
}

// However a copy ends, its lock ends with it: a killed copy never keeps the next start out.
TEST_F(JournalLockTest, LockEndsWithTheProcessThatHeldIt)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const bool took = !lockJournalFolder(at("journal")).heldElsewhere;
        _exit(took ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_FALSE(lockJournalFolder(at("journal")).heldElsewhere);
}

} // namespace
} // namespace tormel
