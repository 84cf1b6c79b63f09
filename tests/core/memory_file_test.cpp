/*
 * Checks that saving loses no text that the program has not taken in. MemoryFile remembers whether
 * the file was loaded in full; if not, a save first moves the file to a dated .bak name, returns
 * that name and from then on counts it as loaded. The draft has its own functions, and saveJournal
 * writes both files in a fixed order. The fixture gives its tests a scratch folder and a clock
 * that stands still.
 */
#include "core/memory_file.h"

#include "core/errors.h"
#include "tests/core/file_test_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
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
    // Has to stay above file, whose path function uses it: members are built in this order and
    // destroyed in reverse.
    ScratchFolder folder;
    // The fixed time makes the kept names predictable: 2004, 5, 17, 9, 3, 7 becomes
    // 20040517-090307, with zeros filled in.
    MemoryFile file{[this] { return folder.path("tormel"); }, [] { return LocalDateTime{2004, 5, 17, 9, 3, 7}; }};

    std::string memoryPath() const { return folder.path("tormel.tmt"); }
    std::string draftPath() const { return folder.path("tormel.draft"); }
};

TEST_F(MemoryFileTest, LivesBesideTheProgram)
{
    EXPECT_EQ(file.path(), memoryPath());
    EXPECT_EQ(file.draftPath(), draftPath());
}

TEST_F(MemoryFileTest, AFileLoadedInFullIsReplacedInPlace)
{
    putFileBytes(memoryPath(), "old");
    file.recordLoad(true);
    EXPECT_EQ(file.save("new"), std::nullopt);
    EXPECT_EQ(fileBytes(memoryPath()), "new");
    // Nothing but the memory file is left, neither a temporary file nor a kept copy.
    EXPECT_EQ(folder.snapshot().size(), 1u);
}

// Each way the box can miss part of the file: the whole file is kept under the clock's name,
// once; the second save finds nothing to keep.
TEST_F(MemoryFileTest, AFileNotHeldInFullMovesAsideOnceBeforeTheSave)
{
    for (const bool failedLoad : {false, true}) {
        SCOPED_TRACE(failedLoad ? "load failed" : "cut at a NUL");
        // The second pass needs an empty folder; with the first pass's .bak still there, the kept
        // name would get a number.
        std::filesystem::remove_all(folder.root());
        std::filesystem::create_directory(folder.root());
        // The length is given because the text would otherwise end at the NUL: 4 + 1 + 4 = 9
        // bytes.
        putFileBytes(memoryPath(), std::string("kept\0rest", 9));
        failedLoad ? file.recordFailedLoad() : file.recordLoad(false);
        EXPECT_FALSE(file.loadedInFull());

        const std::string kept = memoryPath() + ".20040517-090307.bak";
        EXPECT_EQ(file.save("box"), kept);
        EXPECT_EQ(fileBytes(kept), std::string("kept\0rest", 9));
        EXPECT_EQ(fileBytes(memoryPath()), "box");
        // The file now holds exactly what the box holds, so the next save has nothing to keep and
        // returns nullopt.
        EXPECT_TRUE(file.loadedInFull());
        EXPECT_EQ(file.save("box 2"), std::nullopt);
        EXPECT_EQ(fileBytes(kept), std::string("kept\0rest", 9));
    }
}

TEST_F(MemoryFileTest, AKeptNameThatIsTakenGetsANumber)
{
    putFileBytes(memoryPath(), "unloaded");
    putFileBytes(memoryPath() + ".20040517-090307.bak", "earlier");
    putFileBytes(memoryPath() + ".20040517-090307-2.bak", "earlier 2");
    file.recordLoad(false);
    // The plain name and -2 are taken, so the count goes on to -3, and no earlier copy is
    // overwritten.
    EXPECT_EQ(file.keepUnloaded(), memoryPath() + ".20040517-090307-3.bak");
    EXPECT_EQ(fileBytes(memoryPath() + ".20040517-090307.bak"), "earlier");
    EXPECT_EQ(fileBytes(memoryPath() + ".20040517-090307-3.bak"), "unloaded");
}

TEST_F(MemoryFileTest, AFailedLoadOfAMissingFileHasNothingToKeep)
{
    file.recordFailedLoad();
    // With no file on the disk there is no text to lose, so the failed load counts as a full one.
    // The save below still creates the file, even for an empty text.
    EXPECT_TRUE(file.loadedInFull());
    EXPECT_EQ(file.save(""), std::nullopt);
    EXPECT_EQ(fileBytes(memoryPath()), "");
}

TEST_F(MemoryFileTest, AFileThatCannotMoveAsideIsNeitherReplacedNorTheFallback)
{
    putFileBytes(memoryPath(), "unloaded");
    file.recordLoad(false);
    ::chmod(folder.root().c_str(), 0555);
    // A folder at 0555 allows no renaming or creating in it, but root is not held to that. So the
    // folder goes to an unprivileged user and the save runs in a child process.
    test::handToUnprivilegedUser(folder.root());
    const auto outcome = outcomeInChild([this] { file.save("box"); }, true);
    ::chmod(folder.root().c_str(), 0755);
    // The folder's mode is restored before this point, so that it can be cleared away even when
    // the test is skipped.
    if (!outcome)
        GTEST_SKIP() << "cannot drop root's privileges";
    // The error names the .bak path, since the move aside is the step that fails. Only the start
    // is compared, because the system's reason follows.
    EXPECT_EQ(outcome->rfind("EFCreateError: ファイル \"" + memoryPath() + ".20040517-090307.bak\". ", 0), 0u)
        << *outcome;
    EXPECT_EQ(fileBytes(memoryPath()), "unloaded");
    EXPECT_FALSE(file.loadedInFull());

    // With the program's folder as the current one, the fallback's bare name is the file itself.
    const std::string refusal = outcomeOf([this] { file.refuseFallback(memoryPath()); });
    EXPECT_EQ(refusal, "EFCreateError: ファイル \"" + memoryPath() + "\". " + systemReason(EEXIST) + " を作成できません");
    // The refusal needs both conditions, the same path and a file not held in full. Another path
    // passes here, and the same path passes below once a full load is recorded.
    EXPECT_EQ(outcomeOf([this] { file.refuseFallback(folder.path("elsewhere.tmt")); }), "");
    file.recordLoad(true);
    EXPECT_EQ(outcomeOf([this] { file.refuseFallback(memoryPath()); }), "");
}

TEST_F(MemoryFileTest, TheDraftIsReadWholeSavedAtomicallyAndRemoved)
{
    EXPECT_EQ(file.readDraft(), std::nullopt);
    saveDraftFile(draftPath(), "typed\r\nnot appended");
    EXPECT_EQ(file.readDraft(), "typed\r\nnot appended");
    removeDraftFile(draftPath());
    EXPECT_EQ(file.readDraft(), std::nullopt);
    // Removing a draft that is already gone is no error.
    EXPECT_NO_THROW(removeDraftFile(draftPath()));
}

TEST_F(MemoryFileTest, AnUnreadableDraftIsKeptAside)
{
    // A folder in the draft's place cannot be read as a file even by root, and it can still be
    // renamed.
    std::filesystem::create_directory(draftPath());
    EXPECT_THROW(file.readDraft(), EFOpenError);
    const std::string kept = file.keepDraftAside();
    EXPECT_EQ(kept, draftPath() + ".20040517-090307.bak");
    EXPECT_TRUE(std::filesystem::is_directory(kept));
    EXPECT_EQ(file.readDraft(), std::nullopt);
}

// The input box's text leaves the draft only together with a memory file that holds it.
TEST_F(MemoryFileTest, TheRunningSaveWritesTheMemoryFileBeforeTheDraft)
{
    putFileBytes(draftPath(), "typed");
    // nullopt as the memory text leaves the memory file alone, so none is created here.
    saveJournal(memoryPath(), draftPath(), {std::nullopt, "typed more"});
    EXPECT_EQ(fileBytes(draftPath()), "typed more");
    EXPECT_FALSE(std::filesystem::exists(memoryPath()));

    // An empty draft text removes the draft file instead of leaving an empty one.
    saveJournal(memoryPath(), draftPath(), {"[entry]\r\ntyped more\r\n\r\n", ""});
    EXPECT_EQ(fileBytes(memoryPath()), "[entry]\r\ntyped more\r\n\r\n");
    EXPECT_FALSE(std::filesystem::exists(draftPath()));

    // A memory file that cannot be replaced: the draft stays as it was.
    putFileBytes(draftPath(), "typed");
    std::filesystem::remove(memoryPath());
    std::filesystem::create_directory(memoryPath());
    // The empty draft text would remove the draft, but the memory file comes first and its failure
    // ends the call before the draft is touched.
    EXPECT_THROW(saveJournal(memoryPath(), draftPath(), {"entry", ""}), EFCreateError);
    EXPECT_EQ(fileBytes(draftPath()), "typed");
}

struct ErrorTextCase {
    FileFailure failure;
    const char *path;
    int errorNumber;
    std::string expected;
};

TEST(FileErrorText, NamesTheFullPathAndTheSystemsReason)
{
    const std::string cwd = std::filesystem::current_path().string();
    // The path is made absolute and tidied as text: /a/./c/../b.tmt becomes /a/b.tmt, and a bare
    // name gets the current folder in front. The reasons come from systemReason, because their
    // wording depends on the system.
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
