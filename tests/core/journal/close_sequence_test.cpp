/*
 * Runs the close of the program against real files in a scratch folder, with the window replaced
 * by strings and failures that can be set per path. FakeJournal sends the real MemoryFile's save
 * through the window's write, so the keeping aside of old files is the program's own while the
 * disk errors are staged. Each table row sets the starting state and the failures, then checks the
 * messages in order, whether the close failed, and every file left behind. The clock is fixed, so
 * the names of files kept aside are known beforehand.
 */
#include "core/journal/close_sequence.h"

#include "core/messages/errors.h"
#include "core/files/text_file.h"
#include "tests/core/file_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <new>
#include <string>
#include <vector>

namespace tormel {
namespace {

using test::fileBytes;
using test::putFileBytes;
using test::ScratchFolder;

// The fixture's clock, 17 May 2004 9:03:07, in the form used in file names, with the hour padded
// to two digits. Change one and the other must follow.
const std::string stamp = "20040517-090307";

// A window's side of the close: the boxes as strings, and writes that fail where a case says.
class FakeWindow : public CloseSteps {
public:
    // The input still waiting to be filed; box below is what was loaded from a journal reading
    // "old".
    std::string input = "typed";
    std::string box = "old";
    // The most bytes the box may hold. npos sets no limit, and 0 stands for running out of memory
    // instead of for a full box.
    std::size_t capacity = std::string::npos;
    // Path → "create" (cannot be created) or "write" (the disk fills up during the write).
    std::map<std::string, std::string> failAt;
    // Notes the calls that leave no file behind, so that a test can see which were made and in
    // what order.
    std::vector<std::string> log;

    // Both refusals come before anything is changed, so after a failure the input is still there
    // to be saved in a file of its own.
    void appendInput() override
    {
        if (input.empty())
            return;
        const std::string entry = "[entry]\r\n" + input + "\r\n\r\n";
        if (capacity == 0)
            throw std::bad_alloc();
        // The entry made from "typed" is 18 bytes and the box holds 3, so 21 exceed the capacity
        // of 5 that the table uses.
        if (box.size() + entry.size() > capacity)
            throw boxLimitError();
        box = entry + box;
        // Cleared only once the box holds the entry; the other way round, a failure between the
        // two would lose the text.
        input.clear();
    }
    std::string_view inputText() override { return input; }
    void clearInput() override { input.clear(); }
    void writeSettings(const std::string &path) override
    {
        // Any entry for this path stops the settings, whichever kind it names, and the file is
        // left untouched.
        if (failAt.contains(path))
            throw EIniFileException("settings " + path);
        saveTextFile(path, "settings");
    }
    void openTroubleDocument() override { log.push_back("err.txt"); }

    // Stages the two kinds of disk failure. "create" throws before the file is touched, so the old
    // bytes stay; "write" leaves a damaged file behind. The exception types differ because the
    // close treats them differently: the first leads to the fallback, the second does not.
    std::optional<FileIdentity> write(const std::string &path, const std::string &bytes)
    {
        const auto failure = failAt.find(path);
        if (failure != failAt.end() && failure->second == "create")
            throw EFCreateError("cannot create " + path);
        if (failure != failAt.end() && failure->second == "write") {
            // The first two bytes replace the old content, which is why the disk-full rows expect
            // "[e", the start of "[entry]".
            putFileBytes(path, bytes.substr(0, 2));
            throw EWriteError("ストリームへの書き込みエラー");
        }
        return saveTextFile(path, bytes);
    }
};

// The journal's side: the memory file's own save, with the window's box and failures.
class FakeJournal : public JournalCloseSteps {
public:
    // Keeps references only, so the memory file and the window must both outlive this object.
    FakeJournal(MemoryFile &file, FakeWindow &window) : file_(file), window_(window) {}

    MemoryFile &file() override { return file_; }
    void saveEverything(const MemoryFile::KeptNotice &onKept) override
    {
        // MemoryFile decides what has to be kept aside and reports it through onKept; the callback
        // only puts the box's bytes at the path it is handed.
        file_.save(file_.path(), [this](const std::string &path) { return writeMemoryBox(path); }, onKept);
    }
    std::optional<FileIdentity> writeMemoryBox(const std::string &path) override
    {
        // The box is read at the moment of writing, so an entry that appendInput has just added is
        // included.
        return window_.write(path, window_.box);
    }
    void forgetUnsavedChanges() override { window_.log.push_back("saved"); }
    bool saveNow() override
    {
        window_.log.push_back("journal now");
        return true;
    }

private:
    MemoryFile &file_;
    FakeWindow &window_;
};

// How the journal on disk relates to the box: loaded in full, loaded only up to a NUL, or changed
// by someone else after it was loaded.
enum class Journal { Loaded, CutAtNul, ChangedOutside };

// One close: the state before it, the failures during it, and what must be left afterwards. The
// test compares the file list as a whole, so a stray or missing file fails the row.
struct CloseCase {
    const char *name;
    Journal journal;
    std::map<std::string, std::string> failAt; // by file name in the folder
    std::size_t capacity;
    std::vector<KeptAside::Reason> unannounced;  // kept aside by a running save, as "running.bak"
    std::map<std::string, std::string> files;    // every file in the folder afterwards
    std::vector<std::string> messages; // "error: tmt", "error: ini", "kept: <name>", "input: <name>", "fallback kept: <name>"
    // Whether the outcome must carry a failure. An error message alone does not mean one, as the
    // rows with a working fallback show.
    bool fails;
    // Comes last and has a default, so that rows without extra files can leave it out.
    std::map<std::string, std::string> before = {}; // files there besides the journal and the draft
};

// The length is given because a string made from the literal alone would end at the NUL, after 3
// of the 8 bytes.
const std::string nulJournal("old\0rest", 8);
// Must equal what appendInput makes of the default input, byte for byte.
const std::string entry = "[entry]\r\ntyped\r\n\r\n";
const std::string bak = "tormel.tmt." + stamp + ".bak";
const std::string inputAside = "tormel.input." + stamp + ".txt";
constexpr std::size_t unlimited = std::string::npos;
constexpr std::size_t outOfMemory = 0;

class CloseSequenceFixture : public ::testing::Test {
protected:
    ScratchFolder folder;
    // Filled by position: the journal, the draft, the settings, then the fallbacks for journal and
    // settings. Reordering the fields of JournalPaths would silently swap files here.
    JournalPaths paths{folder.path("tormel.tmt"), folder.path("tormel.draft"), folder.path("tormel.ini"),
                       folder.path("cwd/tormel.tmt"), folder.path("config/tormel.ini"), {}, {}};
    MemoryFile journal{[this] { return paths; }, [] { return LocalDateTime{2004, 5, 17, 9, 3, 7}; }};

    // What a message says, short: its kind and the file it names.
    std::string summary(const CloseMessage &message) const
    {
        // The two fixed texts are compared before any path is looked for, since they name no file
        // of their own.
        if (message.text == memoryFileFailureMessage)
            return "error: tmt";
        if (message.text == settingsFileFailureMessage)
            return "error: ini";
        // The file's path is the last line of the message. Without a line break, rfind gives npos,
        // and adding 1 wraps to 0, so the whole text is taken.
        const std::string named = message.text.substr(message.text.rfind('\n') + 1);
        const std::string name = named.substr(named.rfind('/') + 1);
        // The full message is rebuilt from the path and compared, which checks its wording too.
        // Whatever matches neither of these two comes out as "kept".
        if (message.text == inputKeptMessage(named))
            return "input: " + name;
        if (message.text == keptFallbackMessage(named))
            return "fallback kept: " + name;
        return "kept: " + name;
    }

    // Maps each regular file's path within the folder to its bytes. Folders are not listed, so the
    // empty cwd and config never appear in the result.
    std::map<std::string, std::string> files() const
    {
        std::map<std::string, std::string> found;
        for (const auto &entry : std::filesystem::recursive_directory_iterator(folder.root()))
            if (entry.is_regular_file())
                found[std::filesystem::relative(entry.path(), folder.root()).string()] = fileBytes(entry.path());
        return found;
    }
};

class CloseSequenceTest : public CloseSequenceFixture, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseSequenceTest, WritesEverythingThenNamesEveryFileItMovedOrWrote)
{
    const CloseCase &row = GetParam();
    // The folders of both fallbacks exist in every row, so a fallback fails only where failAt says
    // so.
    std::filesystem::create_directory(folder.path("cwd"));
    std::filesystem::create_directory(folder.path("config"));
    putFileBytes(paths.memory, row.journal == Journal::CutAtNul ? nulJournal : "old");
    for (const auto &[name, bytes] : row.before)
        putFileBytes(folder.path(name), bytes);
    // The first argument says whether the whole file reached the box. The identity is taken here,
    // before the outside change below, so that the change shows up as a different version at the
    // close.
    journal.recordLoad(row.journal != Journal::CutAtNul, fileIdentity(paths.memory));
    if (row.journal == Journal::ChangedOutside)
        putFileBytes(paths.memory, "old, and a line from a sync tool");
    FakeWindow window;
    window.capacity = row.capacity;
    // The rows give names within the folder, while the window compares full paths.
    for (const auto &[name, how] : row.failAt)
        window.failAt[folder.path(name)] = how;
    std::vector<KeptAside> unannounced;
    // running.bak is only named and never created, so the file lists of the rows do not contain
    // it.
    for (const KeptAside::Reason reason : row.unannounced)
        unannounced.push_back({reason, folder.path("running.bak")});

    FakeJournal steps(journal, window);
    const CloseOutcome outcome = runClose(window, steps, unannounced);

    std::vector<std::string> said;
    for (const CloseMessage &message : outcome.messages)
        said.push_back(summary(message));
    // The order counts: what was kept aside during the run is announced before anything the close
    // itself has to say.
    EXPECT_EQ(said, row.messages);
    EXPECT_EQ(bool(outcome.failure), row.fails);
    EXPECT_EQ(files(), row.files);
}

// The input's entry stands on top of the old text and the settings are saved, with nothing else in
// the folder.
const std::map<std::string, std::string> closedNormally{{"tormel.tmt", entry + "old"}, {"tormel.ini", "settings"}};

// The files show the order of the steps. Where the journal could not be written in its own place,
// no settings file appears, even if the fallback worked. A journal that cannot be created goes to
// cwd, and the close fails only if that fails too; a full disk fails the close without trying the
// fallback. When the box cannot take the input, the input gets a file of its own and the box is
// saved as it was. Files already kept aside are still named when a later step fails.
INSTANTIATE_TEST_SUITE_P(
    , CloseSequenceTest,
    ::testing::Values(
        CloseCase{"NothingFails", Journal::Loaded, {}, unlimited, {}, closedNormally, {}, false},
        CloseCase{"MemoryFileCannotBeCreated",
                  Journal::Loaded,
                  {{"tormel.tmt", "create"}},
                  unlimited,
                  {},
                  {{"tormel.tmt", "old"}, {"cwd/tormel.tmt", entry + "old"}},
                  {"error: tmt"},
                  false},
        CloseCase{"AFileAtTheFallbackIsKeptAsideFirst",
                  Journal::Loaded,
                  {{"tormel.tmt", "create"}},
                  unlimited,
                  {},
                  {{"tormel.tmt", "old"}, {"cwd/tormel.tmt", entry + "old"}, {"cwd/" + bak, "someone else's"}},
                  {"error: tmt", "fallback kept: " + bak},
                  false,
                  {{"cwd/tormel.tmt", "someone else's"}}},
        CloseCase{"MemoryFallbackCannotBeCreatedEither",
                  Journal::Loaded,
                  {{"tormel.tmt", "create"}, {"cwd/tormel.tmt", "create"}},
                  unlimited,
                  {},
                  {{"tormel.tmt", "old"}},
                  {"error: tmt"},
                  true},
        CloseCase{"SettingsCannotBeWritten",
                  Journal::Loaded,
                  {{"tormel.ini", "create"}},
                  unlimited,
                  {},
                  {{"tormel.tmt", entry + "old"}, {"config/tormel.ini", "settings"}},
                  {"error: ini"},
                  false},
        CloseCase{"SettingsFallbackCannotBeWrittenEither",
                  Journal::Loaded,
                  {{"tormel.ini", "create"}, {"config/tormel.ini", "create"}},
                  unlimited,
                  {},
                  {{"tormel.tmt", entry + "old"}},
                  {"error: ini"},
                  true},
        CloseCase{"JournalCutAtANulIsKeptAside",
                  Journal::CutAtNul,
                  {},
                  unlimited,
                  {},
                  {{"tormel.tmt", entry + "old"}, {bak, nulJournal}, {"tormel.ini", "settings"}},
                  {"kept: " + bak},
                  false},
        CloseCase{"DiskFullAfterTheJournalWasKeptAside",
                  Journal::CutAtNul,
                  {{"tormel.tmt", "write"}},
                  unlimited,
                  {},
                  {{"tormel.tmt", "[e"}, {bak, nulJournal}},
                  {"kept: " + bak},
                  true},
        CloseCase{"DiskFullAfterAnOutsideChangeWasKeptAside",
                  Journal::ChangedOutside,
                  {{"tormel.tmt", "write"}},
                  unlimited,
                  {},
                  {{"tormel.tmt", "[e"}, {bak, "old, and a line from a sync tool"}},
                  {"kept: " + bak},
                  true},
        CloseCase{"FullBoxKeepsTheInputInAFileOfItsOwn",
                  Journal::Loaded,
                  {},
                  5,
                  {},
                  {{"tormel.tmt", "old"}, {inputAside, "typed"}, {"tormel.ini", "settings"}},
                  {"input: " + inputAside},
                  false},
        CloseCase{"OutOfMemoryKeepsTheInputInAFileOfItsOwn",
                  Journal::Loaded,
                  {},
                  outOfMemory,
                  {},
                  {{"tormel.tmt", "old"}, {inputAside, "typed"}, {"tormel.ini", "settings"}},
                  {"input: " + inputAside},
                  false},
        CloseCase{"FullBoxThenTheMemoryFileCannotBeCreated",
                  Journal::Loaded,
                  {{"tormel.tmt", "create"}, {"cwd/tormel.tmt", "create"}},
                  5,
                  {},
                  {{"tormel.tmt", "old"}, {inputAside, "typed"}},
                  {"input: " + inputAside, "error: tmt"},
                  true},
        CloseCase{"WhatARunningSaveKeptAsideIsNamedFirst",
                  Journal::Loaded,
                  {{"tormel.tmt", "write"}},
                  unlimited,
                  {KeptAside::NotLoadedInFull, KeptAside::ChangedOutside},
                  {{"tormel.tmt", "[e"}},
                  {"kept: running.bak", "kept: running.bak"},
                  true}),
    [](const auto &info) { return std::string(info.param.name); });

// The fallback this run wrote is its own: a later close replaces it in place.
TEST_F(CloseSequenceFixture, ASecondCloseReplacesItsOwnFallback)
{
    std::filesystem::create_directory(folder.path("cwd"));
    FakeWindow window;
    FakeJournal steps(journal, window);
    // Stays set for both closes, so both have to go to the fallback.
    window.failAt[paths.memory] = "create";
    runClose(window, steps, {});
    // The first close moved "typed" into the box and emptied the input, so the second needs
    // something new to file.
    window.input = "more";
    const CloseOutcome outcome = runClose(window, steps, {});
    EXPECT_FALSE(outcome.failure);
    // Only one message is left for this close, as in the row with the same failure and nothing
    // kept aside.
    EXPECT_EQ(outcome.messages.size(), 1u);
    // The box lives on between the closes, so the newer entry stands above the older one and the
    // old text.
    EXPECT_EQ(fileBytes(paths.memoryFallback), "[entry]\r\nmore\r\n\r\n" + entry + "old");
    EXPECT_EQ(folder.snapshot().size(), 2u); // cwd/ and the fallback
}

TEST_F(CloseSequenceFixture, ACheckpointWritesTheJournalAndSettingsAndSaysNothing)
{
    FakeWindow window;
    FakeJournal steps(journal, window);
    runCheckpoint(window, steps, paths);
    // Exactly one call is noted: the journal is saved through saveNow, and neither the trouble
    // document nor forgetUnsavedChanges is involved.
    EXPECT_EQ(window.log, std::vector<std::string>{"journal now"});
    EXPECT_EQ(fileBytes(paths.settings), "settings");
    window.failAt[paths.settings] = "create";
    // A checkpoint that cannot write the settings must not throw, as the program goes on running
    // after it.
    EXPECT_NO_THROW(runCheckpoint(window, steps, paths));
    // Unlike a close, a checkpoint does not file the input; the typed text stays where it is.
    EXPECT_EQ(window.input, "typed");
}

} // namespace
} // namespace tormel
