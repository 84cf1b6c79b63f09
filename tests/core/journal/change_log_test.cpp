/*
 * Checks that the change log and the journal stay in step through saves, crashes and writes by
 * others. The replay table builds logs as strings from logHeader, logBatch and logCommit and
 * replays them against made-up file versions. The fixture's tests run real saves in a scratch
 * folder and judge them by replaying the log found on disk. Edits count only against the journal
 * version that the header or a later commit names, so each expectation turns on which version is
 * in place.
 */
#include "core/journal/change_log.h"
#include "core/journal/change_log_file.h"
#include "core/journal/journal_saves.h"
#include "core/journal/outside_writer.h"

#include "core/files/text_file.h"
#include "tests/core/file_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tormel {
namespace {

using test::fileBytes;
using test::putFileBytes;
using test::ScratchFolder;

const std::string journalPath = "/home/someone/.local/share/tormel/tormel.tmt";

// Makes a file version for the table: the same number gives equal identities, another number
// differs in three fields. version(2) is {1, 102, 2, 1002, 0, true}.
FileIdentity version(std::int64_t n)
{
    return FileIdentity{1, 100 + static_cast<std::uint64_t>(n), n, 1000 + n, 0, true};
}

const std::string note = "[2004/05/17 9:03:07]\r\nnote\r\n\r\n";
// Files the note at the top, removing nothing, and records the input box as emptied in the same
// step. Keeping both in one batch means a replay sees either both or neither.
const LogBatch noteFiled{{{0, 0, note}}, ""};
// Changes only the input box, with no edit to the journal's text.
const LogBatch typed{{}, "typed"};

std::string logOf(std::initializer_list<std::string> records)
{
    std::string log;
    for (const std::string &record : records)
        log += record;
    return log;
}

// One log, the journal version found beside it, and what the replay must make of the two. A
// journal of nullopt stands for no journal file.
struct ReplayCase {
    const char *name;
    std::string log;
    std::optional<FileIdentity> journal;
    LogReplay::Verdict verdict;
    std::vector<MemoryEdit> edits;
    // Edits that were read whole but belong to another version of the journal; of these rows, only
    // the Stale one has any.
    std::vector<MemoryEdit> unplaced;
    // nullopt means that the replay has nothing to say of the input box, while "" means that the
    // box was recorded as empty.
    std::optional<std::string> input;
    bool torn;
};

// Constants in one file are initialised from top to bottom, so this one and the next must stay
// below journalPath, typed and noteFiled, which they use.
const std::string header = logHeader(journalPath, version(1));
const std::string whole = logOf({header, logBatch(typed), logBatch(noteFiled)});

class LogReplayTable : public ::testing::TestWithParam<ReplayCase> {};

TEST_P(LogReplayTable, SaysWhatTheJournalLacks)
{
    const ReplayCase &c = GetParam();
    const LogReplay replay = replayLog(c.log, journalPath, c.journal);
    EXPECT_EQ(replay.verdict, c.verdict);
    EXPECT_EQ(replay.edits, c.edits);
    EXPECT_EQ(replay.unplaced, c.unplaced);
    EXPECT_EQ(replay.input, c.input);
    EXPECT_EQ(replay.torn, c.torn);
    // An undamaged log for this journal must count as whole to its last byte. The rows left out
    // are the torn ones and those without a usable header for this journal.
    if (!c.torn && c.verdict != LogReplay::NoLog && c.verdict != LogReplay::OtherJournal) {
        EXPECT_EQ(replay.wholeLength, c.log.size());
    }
}

// The last whole record decides what the input box holds: with the note's record damaged, the
// replay falls back to "typed" and drops the note. A commit cuts the edits in two. With version(2)
// in place, the edits before the commit are already in the journal and only later ones replay;
// with version(1) still there, the commit did not take effect and the note replays from the
// header's version. version(7) matches neither, so the note is handed back as unplaced.
INSTANTIATE_TEST_SUITE_P(
    Cases, LogReplayTable,
    ::testing::Values(
        ReplayCase{"NoLog", "", version(1), LogReplay::NoLog, {}, {}, std::nullopt, false},
        ReplayCase{"HeaderOnly", header, version(1), LogReplay::Current, {}, {}, std::nullopt, false},
        ReplayCase{"NoteAfterTyping", whole, version(1), LogReplay::Current, noteFiled.edits, {}, "", false},
        ReplayCase{"NoJournalYet", logOf({logHeader(journalPath, std::nullopt), logBatch(noteFiled)}), std::nullopt,
                   LogReplay::Current, noteFiled.edits, {}, "", false},
        // A crash in the middle of the note's record: the note is lost with its step, and
        // the input box still holds it.
        ReplayCase{"TornLastRecord", whole.substr(0, whole.size() - 5), version(1), LogReplay::Current, {}, {},
                   "typed", true},
        ReplayCase{"TornLength", whole.substr(0, header.size() + logBatch(typed).size() + 3), version(1),
                   LogReplay::Current, {}, {}, "typed", true},
        ReplayCase{"CorruptChecksum",
                   logOf({header, logBatch(typed), [] {
                              std::string record = logBatch(noteFiled);
                              // One flipped bit leaves the log as long as before, so the length
                              // alone cannot give the damage away; the record must still be
                              // dropped as a torn one is.
                              record[12] ^= 1;
                              return record;
                          }()}),
                   version(1), LogReplay::Current, {}, {}, "typed", true},
        ReplayCase{"TornHeader", header.substr(0, 10), version(1), LogReplay::NoLog, {}, {}, std::nullopt, true},
        ReplayCase{"AnotherJournalsLog", logOf({logHeader("/elsewhere/tormel.tmt", version(1)), logBatch(noteFiled)}),
                   version(1), LogReplay::OtherJournal, {}, {}, std::nullopt, false},
        // The journal was rewritten with the note and the log not yet renewed: nothing twice.
        ReplayCase{"RewrittenBeforeTheTruncation", logOf({whole, logCommit(version(2))}), version(2),
                   LogReplay::Current, {}, {}, "", false},
        // Recorded, and the crash came before the new journal took the old one's place.
        ReplayCase{"CommittedNotPlaced", logOf({whole, logCommit(version(2))}), version(1), LogReplay::Current,
                   noteFiled.edits, {}, "", false},
        ReplayCase{"EditsAfterTheCommit",
                   logOf({whole, logCommit(version(2)), logBatch({{{0, 0, "more "}}, std::nullopt})}), version(2),
                   LogReplay::Current, {{0, 0, "more "}}, {}, "", false},
        // Another program changed the journal after the crash: the log is older than it.
        ReplayCase{"LogOlderThanTheJournal", whole, version(7), LogReplay::Stale, {}, noteFiled.edits, "", false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ChangeLogEdits, TypingJoinsIntoFewEditsThatReplayToTheSameText)
{
    std::string box = "old text";
    std::vector<MemoryEdit> edits;
    // The edit goes into the box first, because addEdit is given it by move and its text may not
    // be used afterwards.
    const auto edit = [&](MemoryEdit e) {
        box.replace(e.position, e.removed, e.inserted);
        addEdit(edits, std::move(e));
    };
    // The box goes from "old text" to "abcold text", loses the c again, becomes "aboldX text" and
    // ends as "aboX text". The typing and the Backspace join into one edit; the X and the later
    // delete stay apart, which makes three.
    edit({0, 0, "a"});
    edit({1, 0, "b"});
    edit({2, 0, "c"});
    edit({2, 1, ""}); // Backspace
    edit({5, 0, "X"});
    edit({3, 2, ""}); // a delete elsewhere
    EXPECT_EQ(edits.size(), 3U);
    std::string replayed = "old text";
    ASSERT_TRUE(applyEdits(replayed, edits));
    EXPECT_EQ(replayed, box);
    std::string shorter = "ab";
    // Position 5 lies beyond a text of two bytes, so the edit is refused with a false result.
    EXPECT_FALSE(applyEdits(shorter, {{5, 1, ""}}));
}

// The save as the program runs it, on real files, and the way another program writes.
class JournalSavesTest : public ::testing::Test {
protected:
    ScratchFolder folder;
    // The log and its state folder are set to places inside the scratch folder. The members are
    // initialised in the order they are declared, so folder must come before paths.
    JournalPaths paths = [this] {
        JournalPaths journal = journalPathsBeside(folder.path("tormel"));
        journal.state = folder.path("state");
        journal.log = folder.path("state/log");
        return journal;
    }();
    // The clock is fixed, so nothing the save does with the time depends on when the test runs.
    MemoryFile journal{[this] { return paths; }, [] { return LocalDateTime{2004, 5, 17, 9, 3, 7}; }};

    // Reads the log through a fresh object and takes the journal's identity anew, so the answer
    // rests on what is on disk and not on what the running save remembers.
    LogReplay replayNow() const
    {
        return replayLog(ChangeLogFile(paths.log, paths.memory).read(), paths.memory, fileIdentity(paths.memory));
    }
};

TEST_F(JournalSavesTest, TheLogHoldsWhatTheJournalCannotTake)
{
    putFileBytes(paths.memory, "old");
    const std::optional<FileIdentity> old = fileIdentity(paths.memory);
    // The load is recorded and the log continued before the first save, so that the save knows
    // which version of the journal its edits start from.
    journal.recordLoad(true, old);
    ChangeLogFile log(paths.log, paths.memory);
    log.continueAfter(replayNow());
    // The box is the full text with the note already in it, whereas the batch carries only the
    // edit that leads there from "old".
    const std::string box = note + "old";

    // The journal cannot be replaced (something else in its place): the note and the cleared
    // input box are in the log all the same, as one step against the version it came from.
    const std::string aside = folder.path("aside");
    // The journal is moved and not copied, so the same file comes back later and still matches the
    // version named in the log.
    std::filesystem::rename(paths.memory, aside);
    std::filesystem::create_directory(paths.memory);
    JournalSaveResult result = saveJournal(journal, log, {noteFiled, BoxBytes{box, {}}, false}, [](KeptAside) {});
    // The failure is reported in the result and not thrown, and the log was written in spite of
    // it.
    EXPECT_TRUE(result.logged);
    EXPECT_FALSE(result.written);
    EXPECT_TRUE(result.journalFailure);
    std::filesystem::remove(paths.memory);
    std::filesystem::rename(aside, paths.memory);
    LogReplay replay = replayNow();
    EXPECT_EQ(replay.verdict, LogReplay::Current);
    EXPECT_EQ(replay.edits, noteFiled.edits);
    EXPECT_EQ(replay.input, "");

    // Written: the log starts afresh from the new version, and replays to nothing.
    result = saveJournal(journal, log, {{}, BoxBytes{box, {}}, false}, [](KeptAside) {});
    EXPECT_TRUE(result.written);
    EXPECT_EQ(fileBytes(paths.memory), box);
    replay = replayNow();
    EXPECT_EQ(replay.verdict, LogReplay::Current);
    EXPECT_TRUE(replay.edits.empty());
    EXPECT_EQ(replay.input, std::nullopt); // an empty input box carries nothing over

    // The close with an empty input box leaves no log.
    result = saveJournal(journal, log, {{{}, ""}, BoxBytes{box, {}}, true}, [](KeptAside) {});
    EXPECT_TRUE(result.written);
    EXPECT_FALSE(std::filesystem::exists(paths.log));
}

TEST_F(JournalSavesTest, AnOutsideWriterReplaysTheLogFirstAndLeavesNothingToReplayTwice)
{
    // Both saves below pass no box bytes, so the journal still reads "old" and the note can reach
    // it only from the log.
    putFileBytes(paths.memory, "old");
    journal.recordLoad(true, fileIdentity(paths.memory));
    ChangeLogFile log(paths.log, paths.memory);
    log.continueAfter(replayNow());
    saveJournal(journal, log, {noteFiled, std::nullopt, false}, [](KeptAside) {});
    saveJournal(journal, log, {typed, std::nullopt, false}, [](KeptAside) {});

    // The callback must be handed the journal with the logged note already on top, since it adds
    // its own entry in front of whatever it gets.
    writeJournalFromOutside(
        paths, 1 << 20, [](std::string text) { return "[added]\r\noutside\r\n\r\n" + text; }, [](KeptAside) {});
    EXPECT_EQ(fileBytes(paths.memory), "[added]\r\noutside\r\n\r\n" + note + "old");
    // The outside write must also bring the log up to the new version; otherwise the note would be
    // replayed a second time. The typed input is not part of the journal, so it has to survive.
    const LogReplay replay = replayNow();
    EXPECT_EQ(replay.verdict, LogReplay::Current);
    EXPECT_TRUE(replay.edits.empty());
    EXPECT_EQ(replay.input, "typed");
}

} // namespace
} // namespace tormel
