/*
 * Checks that a save either puts the whole new text in place or reports a failure and leaves the
 * folder as it was. The tests lay out a scratch folder, call writeFileAtomically and look at the
 * bytes, links, permission bits or owner; snapshots from before and after also show a temporary
 * file left behind. Saves that need a resource limit, another user or another working folder run
 * in a child process and hand back their outcome as text, so the test process keeps its own state.
 * Further tests cover clearing away the copies that ended processes left.
 */
#include "core/files/atomic_write.h"

#include "tests/core/file_test_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace tormel {
namespace {

using test::ScratchFolder;

const std::string oldBytes = "old memory\r\n";
const std::string newBytes(100000, 'n');

// st_mode also holds the file's kind; the mask 07777 drops it and keeps the set-id and sticky bits
// with the nine rwx bits.
mode_t permissionBits(const std::string &path)
{
    struct stat status;
    ::stat(path.c_str(), &status);
    return status.st_mode & 07777;
}

std::string createFailure(const std::string &path, const std::string &reason)
{
    return "EFCreateError: ファイル \"" + path + "\". " + reason + " を作成できません";
}

// One way for a save to fail. The steps are plain function pointers, so the lambdas below cannot
// capture: what they need comes in as the folder argument.
struct SaveFailureCase {
    const char *name;
    // Lays out the folder; yields the name to save to.
    std::string (*layOut)(ScratchFolder &);
    // When set, layOut must also hand over whatever the save needs to write, or the child is
    // refused for a reason other than the one under test.
    bool unprivileged;
    // Passed on as the child's prepare step; a null pointer turns into an empty std::function,
    // which means nothing to prepare.
    void (*inChild)();
    // "" for a write failure, else the reason that the create failure names.
    const char *reason;
};

class SaveFailureTest : public ::testing::TestWithParam<SaveFailureCase> {};

// The layout and both snapshots are made in the test process, and just the save runs in the child.
// The failure text alone would not do: the second snapshot shows that the old bytes and links
// survived and no temporary file stayed.
TEST_P(SaveFailureTest, ReportsAndLeavesEverythingAsItWas)
{
    const SaveFailureCase &c = GetParam();
    ScratchFolder folder;
    const std::string target = c.layOut(folder);
    const auto before = folder.snapshot();

    const auto outcome = test::outcomeInChild([&] { writeFileAtomically(target, newBytes); },
                                              c.unprivileged, c.inChild);
    // Must come before the outcome is read: an empty optional means root's privileges could not be
    // dropped, so there is no result to compare.
    if (!outcome)
        GTEST_SKIP() << "running as root and cannot become an unprivileged user";

    // The first character picks the message: for WriteCutShort reason is "", so *c.reason is the
    // ending zero and the write error is expected; "Is a directory" starts with 'I' and gives the
    // create failure.
    EXPECT_EQ(*outcome, *c.reason ? createFailure(target, c.reason)
                                  : "EWriteError: ストリームへの書き込みエラー");
    EXPECT_EQ(folder.snapshot(), before);
}

// The English reasons are the C library's texts for ENOENT, ENOTDIR, EISDIR, ELOOP and EACCES, so
// the comparison depends on their exact wording.
INSTANTIATE_TEST_SUITE_P(
    Targets, SaveFailureTest,
    ::testing::Values(
        SaveFailureCase{"MissingFolder",
                        [](ScratchFolder &f) { return f.path("missing/memo.tmt"); }, false,
                        nullptr, "No such file or directory"},
        SaveFailureCase{"FileInFoldersPlace",
                        [](ScratchFolder &f) {
                            test::putFileBytes(f.path("plain"), oldBytes);
                            return f.path("plain/memo.tmt");
                        },
                        false, nullptr, "Not a directory"},
        SaveFailureCase{"FolderInTargetsPlace",
                        [](ScratchFolder &f) {
                            std::filesystem::create_directory(f.path("memo.tmt"));
                            test::putFileBytes(f.path("memo.tmt/inside.txt"), oldBytes);
                            return f.path("memo.tmt");
                        },
                        false, nullptr, "Is a directory"},
        SaveFailureCase{"LinkLoop",
                        [](ScratchFolder &f) {
                            std::filesystem::create_symlink("memo.tmt", f.path("memo.tmt"));
                            return f.path("memo.tmt");
                        },
                        false, nullptr, "Too many levels of symbolic links"},
        // What a link leads to stays what it is: never a regular file in its place.
        SaveFailureCase{"Fifo",
                        [](ScratchFolder &f) {
                            ::mkfifo(f.path("memo.tmt").c_str(), 0600);
                            // rename() would put a file in a FIFO's place without any error, so
                            // the refusal has to come from a look at the target's kind.
                            return f.path("memo.tmt");
                        },
                        false, nullptr, "通常のファイルではありません"},
        SaveFailureCase{"LinkToFifo",
                        [](ScratchFolder &f) {
                            ::mkfifo(f.path("pipe").c_str(), 0600);
                            std::filesystem::create_symlink("pipe", f.path("memo.tmt"));
                            return f.path("memo.tmt");
                        },
                        false, nullptr, "通常のファイルではありません"},
        // As an unprivileged user: were the device ever replaced, it would be system-wide.
        SaveFailureCase{"LinkToDevice",
                        [](ScratchFolder &f) {
                            test::handToUnprivilegedUser(f.root());
                            std::filesystem::create_symlink("/dev/null", f.path("memo.tmt"));
                            return f.path("memo.tmt");
                        },
                        true, nullptr, "通常のファイルではありません"},
        SaveFailureCase{"Socket",
                        [](ScratchFolder &f) {
                            test::bindSocketAt(f.path("memo.tmt"));
                            return f.path("memo.tmt");
                        },
                        false, nullptr, "通常のファイルではありません"},
        // The folder is the user's, so only the file's own bits can stop the save.
        SaveFailureCase{"ReadOnlyTarget",
                        [](ScratchFolder &f) {
                            test::handToUnprivilegedUser(f.root());
                            // The bytes go in before chmod: run by an ordinary user, the tests
                            // could not fill a file that is already 0444.
                            test::putFileBytes(f.path("memo.tmt"), oldBytes);
                            test::handToUnprivilegedUser(f.path("memo.tmt"));
                            ::chmod(f.path("memo.tmt").c_str(), 0444);
                            return f.path("memo.tmt");
                        },
                        true, nullptr, "Permission denied"},
        SaveFailureCase{"ReadOnlyTargetBehindLink",
                        [](ScratchFolder &f) {
                            test::handToUnprivilegedUser(f.root());
                            test::putFileBytes(f.path("real.tmt"), oldBytes);
                            test::handToUnprivilegedUser(f.path("real.tmt"));
                            ::chmod(f.path("real.tmt").c_str(), 0444);
                            std::filesystem::create_symlink("real.tmt", f.path("memo.tmt"));
                            return f.path("memo.tmt");
                        },
                        true, nullptr, "Permission denied"},
        SaveFailureCase{"ReadOnlyFolder",
                        [](ScratchFolder &f) {
                            std::filesystem::create_directory(f.path("locked"));
                            // All content is laid out before the folder becomes 0555, after which
                            // only root could add an entry. That missing right is what stops the
                            // save, as no new file can be made beside the old one.
                            test::putFileBytes(f.path("locked/memo.tmt"), oldBytes);
                            test::handToUnprivilegedUser(f.path("locked/memo.tmt"));
                            test::handToUnprivilegedUser(f.path("locked"));
                            ::chmod(f.path("locked").c_str(), 0555);
                            return f.path("locked/memo.tmt");
                        },
                        true, nullptr, "Permission denied"},
        SaveFailureCase{"WriteCutShort",
                        [](ScratchFolder &f) {
                            test::putFileBytes(f.path("memo.tmt"), oldBytes);
                            return f.path("memo.tmt");
                        },
                        false,
                        [] {
                            // As on a full disk: the write stops at the limit (EFBIG).
                            std::signal(SIGXFSZ, SIG_IGN);
                            // Of the 100000 bytes the first 4096 fit and the write after that
                            // fails. SIGXFSZ is ignored first because its default action would end
                            // the child, and no outcome would come back.
                            const rlimit limit{4096, 4096};
                            ::setrlimit(RLIMIT_FSIZE, &limit);
                        },
                        ""}),
    [](const auto &info) { return std::string(info.param.name); });

// A text in pieces is written as its pieces one after the other, however they fall: empty
// ones, more than one write takes, and a write the disk cuts short inside a piece.
struct PiecesCase {
    const char *name;
    std::vector<std::string> pieces;
};

class SavePiecesTest : public ::testing::TestWithParam<PiecesCase> {};

// The target already holds oldBytes, so a save of no pieces must leave an empty file and not the
// old text.
TEST_P(SavePiecesTest, WritesThePiecesOneAfterTheOther)
{
    const std::vector<std::string> &pieces = GetParam().pieces;
    ScratchFolder folder;
    test::putFileBytes(folder.path("memo.tmt"), oldBytes);
    const std::vector<std::string_view> views(pieces.begin(), pieces.end());
    std::string joined;
    for (const std::string &piece : pieces)
        joined += piece;

    writeFileAtomically(folder.path("memo.tmt"), views);

    EXPECT_EQ(test::fileBytes(folder.path("memo.tmt")), joined);
}

// Each non-empty piece holds its own number, so one that is lost, repeated or out of order changes
// the joined text. Of the 3000 pieces 429 are empty (0, 7, 14 and so on), which leaves 2571: more
// than two full writev calls of 1024 even without the empty ones.
std::vector<std::string> manySmallPieces()
{
    std::vector<std::string> pieces;
    for (int i = 0; i < 3000; ++i) // more than one writev takes (IOV_MAX is 1024)
        pieces.push_back(i % 7 == 0 ? std::string() : std::to_string(i) + "\r\n");
    return pieces;
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, SavePiecesTest,
    ::testing::Values(PiecesCase{"None", {}}, PiecesCase{"OnlyEmptyOnes", {"", ""}},
                      PiecesCase{"BeforeAndAfterAGap", {"[entry]\r\n", std::string(300000, 'm')}},
                      PiecesCase{"EmptyBeforeTheGap", {"", "memory\r\n"}},
                      PiecesCase{"EmptyAfterTheGap", {"memory\r\n", ""}},
                      PiecesCase{"Many", manySmallPieces()}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SavePiecesCutShortTest, ReportsAndLeavesTheFileAsItWas)
{
    ScratchFolder folder;
    test::putFileBytes(folder.path("memo.tmt"), oldBytes);
    // Under the limit of 4096, all 3000 bytes of the first piece fit and 1096 of the second, so
    // the writer has to go on from the middle of a piece before it meets the failure.
    const std::string first(3000, 'a'), second(100000, 'b');
    const std::vector<std::string_view> pieces{first, second};
    const auto before = folder.snapshot();

    // The limit falls inside the second piece: the first write stores part of it, the next fails.
    const auto outcome = test::outcomeInChild([&] { writeFileAtomically(folder.path("memo.tmt"), pieces); }, false, [] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });

    // Read without a check: the outcome is empty only when privileges could not be dropped, and
    // this child keeps its own.
    EXPECT_EQ(*outcome, "EWriteError: ストリームへの書き込みエラー");
    EXPECT_EQ(folder.snapshot(), before);
}

TEST(SaveFailureMessageTest, NamesARelativeTargetByItsFullPath)
{
    ScratchFolder folder;
    const auto outcome = test::outcomeInChild(
        [&] {
            // chdir acts on the whole process, so it runs in the child. The throw keeps a failed
            // chdir from saving relative to the folder the tests were started in.
            if (::chdir(folder.root().c_str()) != 0)
                throw std::runtime_error("cannot enter the scratch folder");
            writeFileAtomically("missing/../missing/memo.tmt", "x");
        },
        false);
    EXPECT_EQ(*outcome, createFailure(folder.path("missing/memo.tmt"), "No such file or directory"));
}

struct LinkCase {
    const char *name;
    const char *link;
    // The text stored in the link, which the system resolves from the link's own folder. ABSOLUTE
    // stands for the full path of real.tmt, known only once the scratch folder exists.
    const char *linkTarget;
    const char *file;
};

class SaveThroughLinkTest : public ::testing::TestWithParam<LinkCase> {};

TEST_P(SaveThroughLinkTest, WritesTheNamedFileAndKeepsTheLink)
{
    const LinkCase &c = GetParam();
    ScratchFolder folder;
    std::filesystem::create_directory(folder.path("sub"));
    test::putFileBytes(folder.path("real.tmt"), oldBytes);
    test::putFileBytes(folder.path("sub/real.tmt"), oldBytes);
    std::filesystem::create_symlink("real.tmt", folder.path("hop"));
    std::string linkTarget = c.linkTarget;
    if (linkTarget == "ABSOLUTE")
        linkTarget = folder.path("real.tmt");
    std::filesystem::create_symlink(linkTarget, folder.path(c.link));
    auto before = folder.snapshot();

    writeFileAtomically(folder.path(c.link), "new");

    EXPECT_EQ(test::fileBytes(folder.path(c.file)), "new");
    // Every link and every other file as it was, and no file left over.
    auto after = folder.snapshot();
    // In the Dangling case only the second snapshot has the file, since the save creates it;
    // erasing a key that is absent does nothing.
    before.erase(c.file);
    after.erase(c.file);
    EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(
    Links, SaveThroughLinkTest,
    ::testing::Values(LinkCase{"Absolute", "memo.tmt", "ABSOLUTE", "real.tmt"},
                      LinkCase{"IntoSubfolder", "memo.tmt", "sub/real.tmt", "sub/real.tmt"},
                      LinkCase{"RelativeToLinksFolder", "sub/memo.tmt", "../real.tmt", "real.tmt"},
                      LinkCase{"Chain", "memo.tmt", "hop", "real.tmt"},
                      LinkCase{"Dangling", "memo.tmt", "sub/new.tmt", "sub/new.tmt"}),
    [](const auto &info) { return std::string(info.param.name); });

class KeepPermissionBitsTest : public ::testing::TestWithParam<mode_t> {};

// A save that swaps in a new file has to give it the old one's bits: otherwise 0755, say, would
// turn into what the umask leaves of a new file's mode.
TEST_P(KeepPermissionBitsTest, ReplacedFileKeepsItsBits)
{
    ScratchFolder folder;
    const std::string target = folder.path("memo.tmt");
    test::putFileBytes(target, oldBytes);
    ::chmod(target.c_str(), GetParam());

    writeFileAtomically(target, "new");

    EXPECT_EQ(permissionBits(target), GetParam());
    EXPECT_EQ(test::fileBytes(target), "new");
}

INSTANTIATE_TEST_SUITE_P(Modes, KeepPermissionBitsTest,
                         ::testing::Values(0600, 0640, 0604, 0755, 0444));

class NewFileBitsTest : public ::testing::TestWithParam<std::pair<mode_t, mode_t>> {};

TEST_P(NewFileBitsTest, NewFileGetsReadWriteLessTheUmask)
{
    const auto [mask, expected] = GetParam();
    ScratchFolder folder;
    const std::string target = folder.path("memo.tmt");
    // The umask belongs to the whole process, so it is put back straight after the save, before
    // the checks and later tests.
    const mode_t previous = ::umask(mask);
    writeFileAtomically(target, "new");
    ::umask(previous);

    EXPECT_EQ(permissionBits(target), expected);
    EXPECT_EQ(folder.snapshot().size(), 1u);
}

// The expected bits are 0666 & ~mask: 027 takes write from the group and everything from others,
// giving 0640. This holds in the scratch folder, which others can enter; a 0700 folder gives 0600
// even with umask 0.
INSTANTIATE_TEST_SUITE_P(Umasks, NewFileBitsTest,
                         ::testing::Values(std::pair<mode_t, mode_t>{022, 0644},
                                           std::pair<mode_t, mode_t>{027, 0640},
                                           std::pair<mode_t, mode_t>{077, 0600},
                                           std::pair<mode_t, mode_t>{0, 0666}));

TEST(SaveOwnerTest, RootSavingAnotherUsersFileLeavesItTheirs)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can save a file that another user owns";
    ScratchFolder folder;
    const std::string target = folder.path("memo.tmt");
    test::putFileBytes(target, oldBytes);
    test::handToUnprivilegedUser(target);

    writeFileAtomically(target, "new");

    struct stat status;
    ::stat(target.c_str(), &status);
    EXPECT_EQ(status.st_uid, 65534u);
    EXPECT_EQ(status.st_gid, 65534u);
}

// A process id that no process has now: a child's, once it has ended and been reaped.
pid_t endedProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    // Only waitpid frees the id: an ended child that is not yet reaped still counts as a process,
    // for instance to kill(pid, 0).
    return child;
}

// A name counts as a leftover when it is .tormel-, the id of an ended process, a dash and digits,
// and the entry is a regular file.
TEST(LeftoverTemporariesTest, RemovesOnlyTheCopiesOfSavesWhoseProcessIsGone)
{
    ScratchFolder folder;
    const std::string gone = std::to_string(endedProcess());
    const std::string alive = std::to_string(::getppid());
    const std::string own = std::to_string(::getpid());
    for (const std::string &name : {".tormel-" + gone + "-0", ".tormel-" + gone + "-17"})
        test::putFileBytes(folder.path(name), "half a journal");
    const std::vector<std::string> kept = {
        "tormel.tmt", ".tormel-" + alive + "-0", ".tormel-" + own + "-2", ".tormel-" + gone + "-0.bak",
        ".tormel-" + gone + "-", ".tormel-" + gone + "-x1", ".tormel-" + gone, "tormel-" + gone + "-1",
        ".tormel--1", ".tormel-0-1", "x.tormel-" + gone + "-1",
    };
    for (const std::string &name : kept)
        test::putFileBytes(folder.path(name), "someone's file");
    ::symlink("tormel.tmt", folder.path(".tormel-" + gone + "-3").c_str());
    ::mkdir(folder.path(".tormel-" + gone + "-4").c_str(), 0700);
    // The link ending in -3 and the folder ending in -4 have fitting names and an ended process,
    // yet they stay in expected: only regular files may go.
    auto expected = folder.snapshot();
    expected.erase(".tormel-" + gone + "-0");
    expected.erase(".tormel-" + gone + "-17");

    removeLeftoverTemporaries(folder.root());

    EXPECT_EQ(folder.snapshot(), expected);
}

TEST(LeftoverTemporariesTest, AFolderThatCannotBeReadIsNoFailure)
{
    EXPECT_NO_THROW(removeLeftoverTemporaries("/nonexistent/folder"));
}

// A link that another user put in a folder open to all (a shared data folder) is not followed:
// the file it names stays as it was. The user's own link there is followed as ever.
TEST(SaveThroughPlantedLinkTest, AnotherUsersLinkInASharedFolderIsNotFollowed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can make a link that belongs to another user";
    ScratchFolder folder;
    // mkdir's mode loses the umask's bits, so chmod sets shared to 01777 exactly: open to all,
    // with the sticky bit, as /tmp is. home is 0700 and so has to belong to the user who saves.
    const std::string shared = folder.path("shared"), home = folder.path("home"), victim = home + "/victim";
    ::mkdir(shared.c_str(), 0777);
    ::chmod(shared.c_str(), 01777);
    ::mkdir(home.c_str(), 0700);
    test::handToUnprivilegedUser(home);
    test::putFileBytes(victim, "the user's own file");
    test::handToUnprivilegedUser(victim);
    const std::string planted = shared + "/planted.tmt", own = shared + "/own.tmt";
    ::symlink(victim.c_str(), planted.c_str());
    ::lchown(planted.c_str(), 65533, 65533);
    ::symlink(victim.c_str(), own.c_str());
    test::handToUnprivilegedUser(own);

    const auto refused = test::outcomeInChild([&] { writeFileAtomically(planted, "attacker's line"); }, true);
    ASSERT_TRUE(refused) << "cannot drop root's privileges";
    EXPECT_TRUE(refused->starts_with("EFCreateError: ")) << *refused;
    EXPECT_EQ(test::fileBytes(victim), "the user's own file");
    // Both links are in the same folder and lead to the same file, so the link's owner is what
    // separates this save from the refused one.
    const auto followed = test::outcomeInChild([&] { writeFileAtomically(own, "the user's save"); }, true);
    ASSERT_TRUE(followed);
    EXPECT_EQ(*followed, "");
    EXPECT_EQ(test::fileBytes(victim), "the user's save");
}

// With umask 0 a new file would otherwise get 0666, so 0600 can only come from the folder's 0700.
TEST(NewFileBitsTest, NewFileInAFolderOnlyItsOwnerEntersIsTheOwnersAlone)
{
    ScratchFolder folder;
    const std::string privateFolder = folder.path("private");
    ::mkdir(privateFolder.c_str(), 0700);
    const mode_t previous = ::umask(0);
    writeFileAtomically(privateFolder + "/tormel.ini", "new");
    ::umask(previous);
    EXPECT_EQ(permissionBits(privateFolder + "/tormel.ini"), 0600u);
}

} // namespace
} // namespace tormel
