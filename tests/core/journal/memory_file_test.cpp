/*
 * Exercises the rules by which a save may replace the memory file without losing text the program
 * does not hold. A load, whole, partial or failed, records the identity of the file it saw; a save
 * compares that with what is there now, keeps an unloaded or foreign version aside, reports it,
 * and only then writes. The identity returned by the write becomes the baseline for the next save.
 * Other tests cover links, folders in the file's place, the refusal of a fallback path, the input
 * and draft files, and the wording of file errors.
 */
#include "core/journal/memory_file.h"

#include "core/messages/errors.h"
#include "core/files/text_file.h"
#include "tests/core/file_test_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace tormel {
namespace {

using test::fileBytes;
using test::outcomeInChild;
using test::outcomeOf;
using test::putFileBytes;
using test::ScratchFolder;

class MemoryFileTest : public ::testing::Test {
protected:
    ScratchFolder folder;
    // Both lambdas stand in for the surroundings: paths inside the scratch folder, and a clock
    // that stands still, so a kept file's name is known beforehand: 2004-05-17 9:03:07 becomes
    // .20040517-090307. The first lambda reads folder, which is therefore declared before it.
    MemoryFile file{[this] { return journalPathsBeside(folder.path("tormel")); }, [] { return LocalDateTime{2004, 5, 17, 9, 3, 7}; }};

    // Spelled out here instead of asked of file, so that the tests also check the names it
    // derives.
    std::string memoryPath() const { return folder.path("tormel.tmt"); }
    std::string draftPath() const { return folder.path("tormel.draft"); }

    // The start-up's load of whatever the memory file is now.
    void load(bool whole = true) { file.recordLoad(whole, fileIdentity(memoryPath())); }
    // The identity is recorded for a failed load as well; with no file there it is nullopt, which
    // means there is nothing to keep.
    void failToLoad() { file.recordFailedLoad(fileIdentity(memoryPath())); }
    // The save the program makes of these bytes; yields what it kept aside.
    std::optional<KeptAside> save(std::string_view bytes)
    {
        // Stays nullopt unless the save calls back, so comparing with nullopt shows that nothing
        // was kept aside.
        std::optional<KeptAside> kept;
        file.save(
            memoryPath(), [bytes](const std::string &path) { return saveTextFile(path, bytes); },
            [&kept](KeptAside aside) { kept = std::move(aside); });
        return kept;
    }
    std::optional<KeptAside> changedOutside(const std::string &kept) const
    {
        return KeptAside{KeptAside::ChangedOutside, kept};
    }
};

TEST_F(MemoryFileTest, LivesBesideTheProgram)
{
    EXPECT_EQ(file.path(), memoryPath());
    EXPECT_EQ(file.draftPath(), draftPath());
}

TEST_F(MemoryFileTest, AFileLoadedInFullIsReplacedInPlace)
{
    putFileBytes(memoryPath(), "old");
    load();
    EXPECT_EQ(save("new"), std::nullopt);
    EXPECT_EQ(fileBytes(memoryPath()), "new");
    // One entry in the folder: neither a kept copy nor a temporary file is left behind.
    EXPECT_EQ(folder.snapshot().size(), 1u);
}

// Each way the box can miss part of the file: the whole file is kept under the clock's name,
// once; the second save finds nothing to keep.
TEST_F(MemoryFileTest, AFileNotHeldInFullMovesAsideOnceBeforeTheSave)
{
    for (const bool failedLoad : {false, true}) {
        SCOPED_TRACE(failedLoad ? "load failed" : "cut at a NUL");
        // Starts each round with an empty folder; a .bak from the first round would push the
        // second one's name to -2.
        std::filesystem::remove_all(folder.root());
        std::filesystem::create_directory(folder.root());
        // The length is given because the literal contains a NUL: 4 + 1 + 4 = 9 bytes. Without it
        // the string would end after "kept".
        putFileBytes(memoryPath(), std::string("kept\0rest", 9));
        failedLoad ? failToLoad() : load(false);

        const std::string kept = memoryPath() + ".20040517-090307.bak";
        EXPECT_EQ(save("box"), (KeptAside{KeptAside::NotLoadedInFull, kept}));
        EXPECT_EQ(fileBytes(kept), std::string("kept\0rest", 9));
        EXPECT_EQ(fileBytes(memoryPath()), "box");
        // After the first save the file is the program's own text, so the reason to keep it is
        // gone.
        EXPECT_EQ(save("box 2"), std::nullopt);
        EXPECT_EQ(fileBytes(kept), std::string("kept\0rest", 9));
    }
}

TEST_F(MemoryFileTest, AKeptNameThatIsTakenGetsANumber)
{
    putFileBytes(memoryPath(), "unloaded");
    putFileBytes(memoryPath() + ".20040517-090307.bak", "earlier");
    putFileBytes(memoryPath() + ".20040517-090307-2.bak", "earlier 2");
    load(false);
    const auto kept = save("box");
    ASSERT_TRUE(kept);
    // The plain name and -2 are taken, so the number goes up to the first free one, -3. Existing
    // copies are not overwritten.
    EXPECT_EQ(kept->path, memoryPath() + ".20040517-090307-3.bak");
    EXPECT_EQ(fileBytes(memoryPath() + ".20040517-090307.bak"), "earlier");
    EXPECT_EQ(fileBytes(memoryPath() + ".20040517-090307-3.bak"), "unloaded");
}

TEST_F(MemoryFileTest, AFailedLoadOfAMissingFileHasNothingToKeep)
{
    failToLoad();
    // Even an empty text is written, and creates the file.
    EXPECT_EQ(save(""), std::nullopt);
    EXPECT_EQ(fileBytes(memoryPath()), "");
}

TEST_F(MemoryFileTest, AFileThatCannotMoveAsideIsNeitherReplacedNorTheFallback)
{
    putFileBytes(memoryPath(), "unloaded");
    load(false);
    ::chmod(folder.root().c_str(), 0555);
    // Permission bits do not hold root back, so the save below has to run as a user whom the 0555
    // folder really stops from renaming or creating files in it.
    test::handToUnprivilegedUser(folder.root());
    const auto outcome = outcomeInChild([this] { save("box"); }, true);
    ::chmod(folder.root().c_str(), 0755);
    // No outcome means that the child could not give up root's rights; the test would prove
    // nothing then.
    if (!outcome)
        GTEST_SKIP() << "cannot drop root's privileges";
    // rfind with position 0 is a test for a prefix: the error must name the kept file that could
    // not be made, while the system's reason after it is left open.
    EXPECT_EQ(outcome->rfind("EFCreateError: ファイル \"" + memoryPath() + ".20040517-090307.bak\". ", 0), 0u)
        << *outcome;
    EXPECT_EQ(fileBytes(memoryPath()), "unloaded");

    // Still not held: with the program's folder as the current one, the fallback's bare name
    // is the file itself.
    const std::string refusal = outcomeOf([this] { file.refuseFallback(memoryPath()); });
    EXPECT_EQ(refusal, "EFCreateError: ファイル \"" + memoryPath() + "\". " + systemReason(EEXIST) + " を作成できません");
    // Another path cannot hit the unloaded file, so it is allowed; an empty outcome means that
    // nothing was thrown.
    EXPECT_EQ(outcomeOf([this] { file.refuseFallback(folder.path("elsewhere.tmt")); }), "");
    // A whole load means the program now holds everything in the file, which lifts the refusal.
    load();
    EXPECT_EQ(outcomeOf([this] { file.refuseFallback(memoryPath()); }), "");
    // Nor may it be someone else's version of the memory file.
    putFileBytes(memoryPath(), "changed by someone else");
    EXPECT_EQ(outcomeOf([this] { file.refuseFallback(memoryPath()); }), refusal);
}

struct OutsideChangeCase {
    const char *name;
    bool existsAtLoad;
    // Plays the other program: it gets the memory file's path and alters whatever is there behind
    // the fixture's back.
    void (*change)(const std::string &path);
};

class OutsideChangeTest : public MemoryFileTest, public ::testing::WithParamInterface<OutsideChangeCase> {};

// Whatever someone else did to the file since the load or the last save, the save keeps their
// version whole before it writes; the next save, with nothing changed, keeps nothing.
TEST_P(OutsideChangeTest, TheOutsideVersionIsKeptAsideBeforeTheSave)
{
    const OutsideChangeCase &c = GetParam();
    if (c.existsAtLoad) {
        putFileBytes(memoryPath(), "loaded");
        load();
        // Saves once before the change, so that the outside version is measured against the last
        // save and not only against the load.
        EXPECT_EQ(save("first save"), std::nullopt);
    } else {
        failToLoad(); // nothing there: the very first start
    }
    c.change(memoryPath());
    // Read after the change and before the save, as the save moves this version away.
    const std::string outside = fileBytes(memoryPath());

    const std::string kept = memoryPath() + ".20040517-090307.bak";
    std::optional<KeptAside> heard;
    std::string atWrite;
    file.save(
        memoryPath(),
        [&](const std::string &path) {
            // Looks at the moment of writing: no bytes in front of the mark means that the old
            // file has already left the path, and the mark that the report came first.
            atWrite = fileBytes(path) + (heard ? " (heard of)" : "");
            putFileBytes(path, "second");
            // The write hands back the identity of what it wrote. It becomes the new baseline,
            // without which the third save would take "second" for a foreign version.
            return fileIdentity(path);
        },
        [&](KeptAside aside) { heard = aside; });
    EXPECT_EQ(heard, changedOutside(kept));
    EXPECT_EQ(atWrite, " (heard of)"); // kept aside and told before the write
    EXPECT_EQ(fileBytes(kept), outside);
    EXPECT_EQ(fileBytes(memoryPath()), "second");
    EXPECT_EQ(save("third save"), std::nullopt);
    EXPECT_EQ(fileBytes(memoryPath()), "third save");
    // Two files in all: the journal and the one copy kept aside.
    EXPECT_EQ(folder.snapshot().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, OutsideChangeTest,
    ::testing::Values(
        OutsideChangeCase{"Appended", true,
                          [](const std::string &path) { putFileBytes(path, fileBytes(path) + " and more"); }},
        // Same size and inode, a later time: only the modification time tells.
        OutsideChangeCase{"RewrittenSameSize", true,
                          [](const std::string &path) {
                              // Ten bytes, just like "first save", so the size gives nothing away.
                              putFileBytes(path, "FIRST SAVE");
                              // The first element is the access time, left alone by UTIME_OMIT;
                              // the second sets the modification time.
                              const timespec times[2] = {{0, UTIME_OMIT}, {4102444800, 0}};
                              ::utimensat(AT_FDCWD, path.c_str(), times, 0);
                          }},
        // Same size, same time to the second: the nanoseconds tell.
        OutsideChangeCase{"TouchedWithinTheSecond", true,
                          [](const std::string &path) {
                              struct stat status;
                              ::stat(path.c_str(), &status);
                              timespec times[2] = {{0, UTIME_OMIT}, status.st_mtim};
                              // tv_nsec has to stay below 1000000000. The remainder turns
                              // 999999999 into 0, so the value differs and the second stays the
                              // same.
                              times[1].tv_nsec = (times[1].tv_nsec + 1) % 1000000000;
                              ::utimensat(AT_FDCWD, path.c_str(), times, 0);
                          }},
        OutsideChangeCase{"ReplacedByAnotherFile", true,
                          [](const std::string &path) {
                              putFileBytes(path + ".new", "restored");
                              // The rename puts a different inode under the old name, as a tool
                              // does that writes a new file and swaps it in.
                              std::filesystem::rename(path + ".new", path);
                          }},
        OutsideChangeCase{"CreatedWhereNoneWas", false,
                          [](const std::string &path) { putFileBytes(path, "someone else's"); }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(MemoryFileTest, WhatWasKeptAsideIsToldAlsoWhenTheWriteFails)
{
    putFileBytes(memoryPath(), "loaded");
    load();
    putFileBytes(memoryPath(), "loaded and synced");
    std::optional<KeptAside> heard;
    // The old version has already moved when the write throws, so the callback must have run by
    // then; otherwise nobody would learn where the text went.
    EXPECT_THROW(file.save(
                     memoryPath(),
                     [](const std::string &) -> std::optional<FileIdentity> {
                         throw EWriteError("ストリームへの書き込みエラー");
                     },
                     [&](KeptAside aside) { heard = aside; }),
                 EWriteError);
    EXPECT_EQ(heard, changedOutside(memoryPath() + ".20040517-090307.bak"));
    EXPECT_EQ(fileBytes(memoryPath() + ".20040517-090307.bak"), "loaded and synced");
}

// What we wrote is known by what was written, not by what is there a moment later: an edit
// between our write and any look at the file is someone else's, and kept at the next save.
TEST_F(MemoryFileTest, AnEditRightAfterOurWriteIsSomeoneElses)
{
    putFileBytes(memoryPath(), "loaded");
    load();
    file.save(
        memoryPath(),
        [](const std::string &path) {
            const auto written = saveTextFile(path, "saved");
            putFileBytes(path, "edited in the same moment");
            // Hands back the identity from before the edit. Asking fileIdentity(path) here would
            // record the edit as the program's own, and the next save would replace it without a
            // copy.
            return written;
        },
        [](KeptAside) {});
    const std::string kept = memoryPath() + ".20040517-090307.bak";
    EXPECT_EQ(save("saved again"), changedOutside(kept));
    EXPECT_EQ(fileBytes(kept), "edited in the same moment");
    EXPECT_EQ(fileBytes(memoryPath()), "saved again");
}

TEST_F(MemoryFileTest, AFileNobodyTouchedOrThatWentAwayIsNotKeptAside)
{
    putFileBytes(memoryPath(), "loaded");
    load();
    EXPECT_EQ(save("saved"), std::nullopt);
    EXPECT_EQ(save("saved again"), std::nullopt);
    // The identity no longer matches, but with the file gone there is no text to rescue, so the
    // save simply creates it again.
    std::filesystem::remove(memoryPath());
    EXPECT_EQ(save("saved anew"), std::nullopt);
    EXPECT_EQ(fileBytes(memoryPath()), "saved anew");
    EXPECT_EQ(folder.snapshot().size(), 1u);
}

// Through a link the link stays: the changed file behind it is copied aside, then written.
TEST_F(MemoryFileTest, AChangedFileBehindALinkIsCopiedAsideAndTheLinkStays)
{
    std::filesystem::create_directory(folder.path("synced"));
    putFileBytes(folder.path("synced/journal.tmt"), "loaded");
    std::filesystem::create_symlink(folder.path("synced/journal.tmt"), memoryPath());
    load();
    // The edit goes to the target and leaves the link itself untouched, so the identity has to be
    // that of the file behind the link.
    putFileBytes(folder.path("synced/journal.tmt"), "loaded, then synced");

    // The copy is named after the link and lies beside it, not in the folder the link points into.
    const std::string kept = memoryPath() + ".20040517-090307.bak";
    EXPECT_EQ(save("box"), changedOutside(kept));
    EXPECT_EQ(fileBytes(kept), "loaded, then synced");
    // Renaming the path would have moved the link and left the text where the write goes; the kept
    // path must be a file of its own.
    EXPECT_FALSE(std::filesystem::is_symlink(kept));
    EXPECT_TRUE(std::filesystem::is_symlink(memoryPath()));
    EXPECT_EQ(fileBytes(folder.path("synced/journal.tmt")), "box");
    EXPECT_EQ(save("box 2"), std::nullopt);
}

// A file behind a link that the box does not hold in full: copied aside (for its owner alone),
// the link stays and the save writes through it; a link that names nothing keeps nothing.
TEST_F(MemoryFileTest, AnUnloadedFileBehindALinkIsCopiedAsideAndTheLinkStays)
{
    for (const bool failedLoad : {false, true}) {
        SCOPED_TRACE(failedLoad ? "load failed" : "cut at a NUL");
        std::filesystem::remove_all(folder.root());
        // Makes the scratch root again as well, since the line above has removed it.
        std::filesystem::create_directories(folder.path("synced"));
        const std::string behind = folder.path("synced/journal.tmt");
        putFileBytes(behind, std::string("kept\0rest", 9));
        std::filesystem::create_symlink(behind, memoryPath());
        failedLoad ? failToLoad() : load(false);

        const std::string kept = memoryPath() + ".20040517-090307.bak";
        EXPECT_EQ(save("box"), (KeptAside{KeptAside::NotLoadedInFull, kept}));
        EXPECT_EQ(fileBytes(kept), std::string("kept\0rest", 9));
        EXPECT_FALSE(std::filesystem::is_symlink(kept));
        struct stat status;
        ASSERT_EQ(::stat(kept.c_str(), &status), 0);
        // The mask drops the file type and leaves the permission bits: read and write for the
        // owner, nothing for others.
        EXPECT_EQ(status.st_mode & 07777, 0600u);
        EXPECT_TRUE(std::filesystem::is_symlink(memoryPath()));
        EXPECT_EQ(fileBytes(behind), "box");
        EXPECT_EQ(save("box 2"), std::nullopt);
        EXPECT_EQ(fileBytes(behind), "box 2");
    }
}

TEST_F(MemoryFileTest, ALinkThatNamesNothingIsWrittenThroughWithNothingKept)
{
    std::filesystem::create_directory(folder.path("synced"));
    std::filesystem::create_symlink(folder.path("synced/journal.tmt"), memoryPath());
    // The path exists as a link but leads to no file, so the recorded identity is that of a
    // missing file.
    failToLoad();
    EXPECT_EQ(save("box"), std::nullopt);
    EXPECT_TRUE(std::filesystem::is_symlink(memoryPath()));
    EXPECT_EQ(fileBytes(folder.path("synced/journal.tmt")), "box");
    // Three entries: the folder, the link and the file the save created behind it, so no .bak.
    EXPECT_EQ(folder.snapshot().size(), 3u);
}

// What is no regular file is nobody's text to keep: it stays, and the write fails on it.
TEST_F(MemoryFileTest, AFolderInTheFilesPlaceStaysAndTheSaveFails)
{
    putFileBytes(memoryPath(), "loaded");
    load();
    std::filesystem::remove(memoryPath());
    std::filesystem::create_directory(memoryPath());
    EXPECT_THROW(save("box"), EFCreateError);
    EXPECT_TRUE(std::filesystem::is_directory(memoryPath()));
    // Only the folder itself is left: it was not moved aside, and the failed write left nothing
    // behind.
    EXPECT_EQ(folder.snapshot().size(), 1u);
}

TEST_F(MemoryFileTest, TheInputIsKeptInAFileOfItsOwnByteForByte)
{
    const std::string input = "\x82\xa0 input\r\n\xff";
    EXPECT_EQ(file.saveInputAside(input), folder.path("tormel.input.20040517-090307.txt"));
    // The clock has not moved on, so the second input would get the same name; the number keeps it
    // from replacing the first.
    EXPECT_EQ(file.saveInputAside("again"), folder.path("tormel.input.20040517-090307-2.txt"));
    EXPECT_EQ(fileBytes(folder.path("tormel.input.20040517-090307.txt")), input);
    EXPECT_EQ(fileBytes(folder.path("tormel.input.20040517-090307-2.txt")), "again");
}

TEST(FileIdentity, TellsVersionsApart)
{
    ScratchFolder folder;
    const std::string path = folder.path("file");
    EXPECT_EQ(fileIdentity(path), std::nullopt);
    // No file before and none now counts as unchanged.
    EXPECT_FALSE(changedSince(std::nullopt, std::nullopt));
    putFileBytes(path, "one");
    const auto first = fileIdentity(path);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->regularFile);
    EXPECT_EQ(first->size, 3);
    // Looking twice at an untouched file must give equal identities, or every save would leave a
    // copy.
    EXPECT_FALSE(changedSince(first, fileIdentity(path)));
    EXPECT_TRUE(changedSince(std::nullopt, first)); // appeared where there was none
    std::filesystem::remove(path);
    EXPECT_FALSE(changedSince(first, fileIdentity(path))); // went away: nothing to keep
    std::filesystem::create_directory(path);
    // A folder does have an identity, but is marked as no regular file.
    EXPECT_FALSE(fileIdentity(path)->regularFile);
}

TEST_F(MemoryFileTest, TheOldDraftIsReadWhole)
{
    // A missing draft is an ordinary case and gives nullopt; one that is there but cannot be read
    // throws, as the next test shows.
    EXPECT_EQ(file.readDraft(), std::nullopt);
    putFileBytes(draftPath(), "typed\r\nnot appended");
    EXPECT_EQ(file.readDraft(), "typed\r\nnot appended");
}

TEST_F(MemoryFileTest, AnUnreadableDraftIsKeptAside)
{
    // A folder in the draft's place cannot be read as a file, even by root, which permission bits
    // would not ensure.
    std::filesystem::create_directory(draftPath());
    EXPECT_THROW(file.readDraft(), EFOpenError);
    const std::string kept = file.keepDraftAside();
    EXPECT_EQ(kept, draftPath() + ".20040517-090307.bak");
    // The thing itself was moved, not copied, so the draft's path is free and the next read finds
    // no draft.
    EXPECT_TRUE(std::filesystem::is_directory(kept));
    EXPECT_EQ(file.readDraft(), std::nullopt);
}

struct ErrorTextCase {
    FileFailure failure;
    const char *path;
    int errorNumber;
    std::string expected;
};

TEST(FileErrorText, NamesTheFullPathAndTheSystemsReason)
{
    // Relative names are completed with the current folder: tormel.tmt becomes cwd +
    // "/tormel.tmt". Detours are taken out too, so /a/./c/../b.tmt is shown as /a/b.tmt.
    const std::string cwd = std::filesystem::current_path().string();
    const ErrorTextCase cases[] = {
        {FileFailure::Open, "/a/b.txt", ENOENT, "ファイル \"/a/b.txt\". " + systemReason(ENOENT) + " は開けません"},
        {FileFailure::Create, "/a/./c/../b.tmt", EACCES,
         "ファイル \"/a/b.tmt\". " + systemReason(EACCES) + " を作成できません"},
        {FileFailure::Create, "tormel.tmt", EEXIST,
         "ファイル \"" + cwd + "/tormel.tmt\". " + systemReason(EEXIST) + " を作成できません"},
    };
    for (const ErrorTextCase &c : cases)
        EXPECT_EQ(fileErrorText(c.failure, c.path, c.errorNumber), c.expected) << c.path;
}

} // namespace
} // namespace tormel
