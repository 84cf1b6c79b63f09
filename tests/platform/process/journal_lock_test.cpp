#include "platform/process/journal_lock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/prctl.h>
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

// A folder that may be entered but not read cannot be locked; its key still names it, so
// that a later start can ask the copy that runs on it.
TEST_F(JournalLockTest, UnreadableFolderKeepsItsKey)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every folder";
    const std::string key = lockJournalFolder(at("journal")).folderKey;
    fs::permissions(root_ / "other", fs::perms::owner_write | fs::perms::owner_exec);
    const JournalLock lock = lockJournalFolder(at("other"));
    fs::permissions(root_ / "other", fs::perms::owner_all);
    EXPECT_FALSE(lock.locked);
    EXPECT_FALSE(lock.heldElsewhere);
    EXPECT_FALSE(lock.folderKey.empty());
    EXPECT_NE(lock.folderKey, key);
}

// Holds the lock on folder in a child process until the returned pipe is closed; the child
// runs as this program (a copy, to the lock) or, with asCommand, under that name (any other
// program of the user, as `flock DIR sleep` is).
class Holder {
public:
    Holder(const std::string &folder, const char *asCommand)
    {
        int ready[2];
        if (pipe(ready) != 0 || pipe(release_) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            close(release_[1]);
            if (asCommand)
                prctl(PR_SET_NAME, asCommand);
            const bool took = lockJournalFolder(folder).locked;
            char byte = took ? 1 : 0;
            (void)!write(ready[1], &byte, 1);
            (void)!read(release_[0], &byte, 1);
            _exit(0);
        }
        close(ready[1]);
        close(release_[0]);
        char byte = 0;
        took_ = read(ready[0], &byte, 1) == 1 && byte == 1;
        close(ready[0]);
    }
    ~Holder()
    {
        close(release_[1]);
        if (pid_ > 0)
            waitpid(pid_, nullptr, 0);
    }
    bool took() const { return took_; }

private:
    int release_[2] {-1, -1};
    pid_t pid_ = -1;
    bool took_ = false;
};

// The folder's lock is open to any program of the user: only a holder that is this program
// counts as a copy that runs; the lock of any other shuts no one out.
TEST_F(JournalLockTest, OnlyACopyAsHolderCountsAsOne)
{
    struct Case {
        const char *command;
        bool copy;
    };
    for (const Case &holderCase : {Case {nullptr, true}, Case {"sleep", false}}) {
        SCOPED_TRACE(holderCase.command ? holderCase.command : "this program");
        const Holder holder(at("other"), holderCase.command);
        ASSERT_TRUE(holder.took());
        const JournalLock lock = lockJournalFolder(at("other"));
        EXPECT_FALSE(lock.locked);
        EXPECT_TRUE(lock.heldElsewhere);
        EXPECT_EQ(lock.heldByCopy, holderCase.copy);
        EXPECT_FALSE(lock.folderKey.empty());
    }
}

// However a copy ends, its lock ends with it: a killed copy never keeps the next start out.
TEST_F(JournalLockTest, LockEndsWithTheProcessThatHeldIt)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const bool took = lockJournalFolder(at("journal")).locked;
        _exit(took ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_FALSE(lockJournalFolder(at("journal")).heldElsewhere);
}

} // namespace
} // namespace tormel
