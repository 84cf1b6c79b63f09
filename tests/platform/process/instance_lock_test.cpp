/*
 * Checks that one copy of the program at a time gets the instance lock, and in which folder the
 * lock file EX_Mutex lands. Forked children call acquireInstanceLockIn and pass the outcome back
 * by exit status or through a pipe, while the test process forks, reads and asserts. The fixture
 * gives each test a fresh runtime folder and base folder below one temporary root; the
 * parameterized suites first spoil one of them and then look at which folder was used. A Holder
 * must stay alive while a second child tries, since the lock is expected to go with its process.
 */
#include "platform/process/instance_lock_in.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tormel {
namespace {

namespace fs = std::filesystem;

// Every lock is taken in a child process: the test process itself never holds one.

void check(bool ok, const char *what)
{
    // An exception instead of ASSERT_*, which needs a function returning void and so fits neither
    // the helpers that return a value nor Holder's constructor.
    if (!ok)
        throw std::runtime_error(what);
}

struct Folders {
    std::string runtime;
    std::string base;
};

// Loops because read may deliver less than asked. False on an error or an early end of file, and
// the latter comes only once every copy of the write end is closed, the parent's own included.
bool readAll(int fd, void *data, size_t size)
{
    auto *bytes = static_cast<char *>(data);
    while (size > 0) {
        const ssize_t n = read(fd, bytes, size);
        if (n <= 0)
            return false;
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool acquiresInChild(const Folders &folders)
{
    const pid_t pid = fork();
    check(pid >= 0, "fork");
    // _exit keeps the child from running on into the test body and from flushing output that gtest
    // had buffered before the fork.
    if (pid == 0)
        _exit(acquireInstanceLockIn(folders.runtime, folders.base) ? 0 : 1);
    int status = 0;
    check(waitpid(pid, &status, 0) == pid, "waitpid");
    // Must precede WEXITSTATUS, which means nothing for a child ended by a signal: a crash would
    // be taken for an answer.
    check(WIFEXITED(status), "child did not exit");
    return WEXITSTATUS(status) == 0;
}

// A child that takes the lock, tells whether it got it and then lives until killed;
// on request it first starts a long-running program of its own, as a document viewer.
class Holder {
public:
    // Crosses the pipe as raw bytes, which works because both ends are the same program and no
    // member is a pointer.
    struct Report {
        bool acquired = false;
        pid_t viewer = -1;
    };

    Holder(const Folders &folders, bool startViewer)
    {
        int pipeFds[2];
        // Close-on-exec keeps the write end out of the viewer; if the child died before reporting,
        // the parent would otherwise wait as long as the viewer lives.
        check(pipe2(pipeFds, O_CLOEXEC) == 0, "pipe");
        pid_ = fork();
        check(pid_ >= 0, "fork");
        if (pid_ == 0) {
            Report report;
            report.acquired = acquireInstanceLockIn(folders.runtime, folders.base);
            // After the lock is taken, so that the viewer is forked from a process that already
            // holds it.
            if (startViewer)
                report.viewer = startProgram();
            if (write(pipeFds[1], &report, sizeof report) != sizeof report)
                _exit(2);
            for (;;)
                pause();
        }
        close(pipeFds[1]);
        const bool reported = readAll(pipeFds[0], &report_, sizeof report_);
        close(pipeFds[0]);
        check(reported, "holder did not report");
    }

    // The viewer is a grandchild, so it can be killed from here but not waited for.
    ~Holder()
    {
        kill();
        if (report_.viewer > 0)
            ::kill(report_.viewer, SIGKILL);
    }

    Holder(const Holder &) = delete;
    Holder &operator=(const Holder &) = delete;

    bool acquired() const { return report_.acquired; }

    void kill()
    {
        // Keeps a second call harmless, and keeps -1 away from ::kill, where it means every
        // process the user may signal.
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGKILL);
        // Waiting makes sure that the process is gone, and its descriptors with it, before the
        // test tries the lock again.
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    // Returns once the program has replaced the forked copy, so the forked copy's
    // descriptors are gone: the pipe's write end closes at that exec.
    static pid_t startProgram()
    {
        int execDone[2];
        if (pipe2(execDone, O_CLOEXEC) != 0)
            _exit(3);
        const pid_t pid = fork();
        if (pid == 0) {
            execl("/bin/sleep", "sleep", "120", static_cast<char *>(nullptr));
            _exit(127);
        }
        // With this copy open, the read below would never see the end of file it waits for; no
        // byte is ever written.
        close(execDone[1]);
        char byte;
        while (read(execDone[0], &byte, 1) > 0) {
        }
        return pid;
    }

    pid_t pid_ = -1;
    Report report_;
};

// Starts copies that all try the lock at the same moment and keep what they got until
// every one has tried. Returns how many got it.
int winnersOfRace(const Folders &folders, int copies)
{
    // Three pipes steer the race: closing start releases the racers, results brings one byte from
    // each, and closing finish lets them exit.
    int start[2], results[2], finish[2];
    check(pipe2(start, O_CLOEXEC) == 0 && pipe2(results, O_CLOEXEC) == 0 && pipe2(finish, O_CLOEXEC) == 0,
          "pipe");
    std::vector<pid_t> children;
    for (int i = 0; i < copies; ++i) {
        const pid_t pid = fork();
        check(pid >= 0, "fork");
        if (pid == 0) {
            // Each child inherits these write ends. One left open would hold back the end of file
            // that it and its siblings wait for.
            close(start[1]);
            close(finish[1]);
            close(results[0]);
            char byte;
            (void)read(start[0], &byte, 1); // end of file is the starting shot
            const char won = acquireInstanceLockIn(folders.runtime, folders.base) ? 1 : 0;
            if (write(results[1], &won, 1) != 1)
                _exit(2);
            (void)read(finish[0], &byte, 1);
            _exit(0);
        }
        children.push_back(pid);
    }
    close(start[0]);
    close(results[1]);
    close(finish[0]);
    // Done after the last fork, so no racer gets a head start from being created earlier.
    close(start[1]);
    int winners = 0;
    for (int i = 0; i < copies; ++i) {
        char won = 0;
        check(readAll(results[0], &won, 1), "a racer did not report");
        winners += won;
    }
    // Not before all answers are in: a winner that exited early would free the lock, a late racer
    // could take it too, and the count would be 2 instead of 1.
    close(finish[1]);
    close(results[0]);
    for (const pid_t pid : children)
        waitpid(pid, nullptr, 0);
    return winners;
}

class InstanceLockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char name[] = "/tmp/tormel-lock-test-XXXXXX";
        check(mkdtemp(name) != nullptr, "mkdtemp");
        root_ = name;
        folders_.runtime = root_ + "/run";
        folders_.base = root_ + "/tmp";
        check(mkdir(folders_.runtime.c_str(), 0700) == 0 && mkdir(folders_.base.c_str(), 0777) == 0, "mkdir");
    }

    void TearDown() override { fs::remove_all(root_); }

    // Has to match the name the lock code builds, for example tormel-1000 for user id 1000;
    // otherwise the refusal tests would prepare a folder nobody looks at.
    std::string fallbackFolder() const { return folders_.base + "/tormel-" + std::to_string(geteuid()); }

    std::string root_;
    Folders folders_;
};

// Two tries, because a refused one must not loosen the first copy's lock.
TEST_F(InstanceLockTest, SecondCopyIsRefusedWhileFirstRuns)
{
    Holder first(folders_, false);
    ASSERT_TRUE(first.acquired());
    EXPECT_FALSE(acquiresInChild(folders_));
    EXPECT_FALSE(acquiresInChild(folders_));
}

TEST_F(InstanceLockTest, KilledCopyLeavesNothingBehind)
{
    Holder first(folders_, false);
    ASSERT_TRUE(first.acquired());
    first.kill();
    EXPECT_TRUE(acquiresInChild(folders_));
    Holder next(folders_, false);
    EXPECT_TRUE(next.acquired());
}

// Were the lock passed on to the viewer, the second try would be refused for as long as that
// program runs.
TEST_F(InstanceLockTest, ProgramStartedByTheCopyDoesNotInheritTheLock)
{
    Holder first(folders_, true);
    ASSERT_TRUE(first.acquired());
    first.kill(); // the started program lives on
    EXPECT_TRUE(acquiresInChild(folders_));
}

// The first round starts without a lock file, so its racers also compete in creating it.
TEST_F(InstanceLockTest, CopiesStartedTogetherLeaveExactlyOneRunning)
{
    for (int round = 0; round < 5; ++round)
        EXPECT_EQ(winnersOfRace(folders_, 20), 1) << "round " << round;
}

// Which folder the lock lives in, by the state of the runtime folder.
struct RuntimeCase {
    const char *name;
    void (*prepare)(const std::string &runtime);
    bool relativeName;
    bool usesRuntime;
};

void PrintTo(const RuntimeCase &c, std::ostream *os) { *os << c.name; }

// Adds only the parameter interface, as TestWithParam would bring in a second ::testing::Test
// base.
class InstanceLockFolderTest : public InstanceLockTest, public ::testing::WithParamInterface<RuntimeCase> {};

TEST_P(InstanceLockFolderTest, LockLivesInTheChosenFolderAndGuards)
{
    const RuntimeCase &c = GetParam();
    c.prepare(folders_.runtime);
    const std::string cwd = fs::current_path();
    // The children inherit this working directory, so "run" does lead to a usable folder and is
    // turned down for being relative alone.
    if (c.relativeName) {
        fs::current_path(root_);
        folders_.runtime = "run";
    }
    const std::string expected = (c.usesRuntime ? folders_.runtime : fallbackFolder()) + "/EX_Mutex";
    const std::string other = (c.usesRuntime ? fallbackFolder() : folders_.runtime) + "/EX_Mutex";

    {
        Holder first(folders_, false);
        EXPECT_TRUE(first.acquired());
        EXPECT_FALSE(acquiresInChild(folders_));
    }
    // Looked at after the holder is dead: the file stays, only the lock on it ends.
    EXPECT_TRUE(fs::is_regular_file(expected));
    EXPECT_FALSE(fs::exists(other));
    if (!c.usesRuntime) {
        EXPECT_EQ(fs::status(fallbackFolder()).permissions(), fs::perms::owner_all);
    }
    fs::current_path(cwd);
}

void leave(const std::string &) {}
void removeFolder(const std::string &dir) { fs::remove(dir); }
void openToAll(const std::string &dir) { chmod(dir.c_str(), 0755); }

// Only the untouched 0700 folder under an absolute name is used; each other case differs from it
// in one point.
INSTANTIATE_TEST_SUITE_P(
    Runtime, InstanceLockFolderTest,
    ::testing::Values(RuntimeCase{"PrivateFolder", leave, false, true}, RuntimeCase{"Missing", removeFolder, false, false},
                      RuntimeCase{"OpenToOthers", openToAll, false, false},
                      RuntimeCase{"RelativeName", leave, true, false}),
    [](const auto &info) { return std::string(info.param.name); });

// A fallback folder that is not ours alone is refused as it is: not followed, not
// repaired, no lock file put in it; the copies then run unguarded.
struct FallbackCase {
    const char *name;
    void (*prepare)(const std::string &folder, const std::string &elsewhere);
};

void PrintTo(const FallbackCase &c, std::ostream *os) { *os << c.name; }

class InstanceLockRefusedFallbackTest : public InstanceLockTest,
                                        public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(InstanceLockRefusedFallbackTest, IsNeitherFollowedNorUsed)
{
    const std::string folder = fallbackFolder();
    const std::string elsewhere = root_ + "/elsewhere";
    ASSERT_EQ(mkdir(elsewhere.c_str(), 0700), 0);
    GetParam().prepare(folder, elsewhere);
    // A failed ASSERT or a skip inside prepare returns from that helper only, so the test has to
    // stop itself.
    if (HasFatalFailure() || IsSkipped())
        return;
    // lstat describes a link itself, not the folder it points to.
    struct stat before {};
    ASSERT_EQ(lstat(folder.c_str(), &before), 0);

    Holder first({"", folders_.base}, false);
    EXPECT_TRUE(first.acquired());
    EXPECT_TRUE(acquiresInChild({"", folders_.base}));

    struct stat after {};
    ASSERT_EQ(lstat(folder.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder + "/EX_Mutex")));
    EXPECT_TRUE(fs::is_empty(elsewhere));
}

void linkToOurFolder(const std::string &folder, const std::string &elsewhere)
{
    ASSERT_EQ(symlink(elsewhere.c_str(), folder.c_str()), 0);
}
void folderWithMode(const std::string &folder, mode_t mode)
{
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    // mkdir's mode is cut by the umask: with 022, 0703 would become 0701 and the case would lose
    // its write bit.
    ASSERT_EQ(chmod(folder.c_str(), mode), 0);
}
void groupMayEnter(const std::string &folder, const std::string &) { folderWithMode(folder, 0750); }
void othersMayWrite(const std::string &folder, const std::string &) { folderWithMode(folder, 0703); }
void plainFile(const std::string &folder, const std::string &)
{
    const int fd = open(folder.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    close(fd);
}
void someoneElses(const std::string &folder, const std::string &)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "giving a folder away needs root";
    // Mode 0700 leaves the owner as the only thing wrong with the folder.
    folderWithMode(folder, 0700);
    ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
}

INSTANTIATE_TEST_SUITE_P(Fallback, InstanceLockRefusedFallbackTest,
                         ::testing::Values(FallbackCase{"LinkToAFolderOfOurs", linkToOurFolder},
                                           FallbackCase{"GroupMayEnter", groupMayEnter},
                                           FallbackCase{"OthersMayWrite", othersMayWrite},
                                           FallbackCase{"PlainFile", plainFile},
                                           FallbackCase{"OwnedBySomeoneElse", someoneElses}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace tormel
