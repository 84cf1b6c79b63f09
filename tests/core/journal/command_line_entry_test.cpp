/*
 * Follows a note given on the command line from the arguments to the journal: finding the request,
 * bringing the text into the form the input box would hold, refusing what is empty or too large,
 * and putting the entry on top of the file. The early tests work on strings and a pipe;
 * JournalPrependTest writes real files in a scratch folder and collects any notice of a file kept
 * aside.
 */
#include "core/journal/command_line_entry.h"
#include "core/journal/journal_prepend.h"
#include "core/journal/memory_entry.h"
#include "core/messages/errors.h"
#include "core/locations/journal_paths.h"
#include "core/time/timestamp.h"
#include "tests/core/file_test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace tormel {
namespace {

TEST(AddRequest, TakesTheArgumentAfterAddWhateverItLooksLike)
{
    const std::vector<const char *> text{"tormel", "--add", "--help"};
    const auto request = addRequest(int(text.size()), text.data());
    ASSERT_TRUE(request);
    EXPECT_EQ(request->text, "--help");
    EXPECT_FALSE(request->fromStandardInput);

    // Options of other kinds before --add are passed over, and a lone "-" asks for standard input.
    const std::vector<const char *> input{"tormel", "-style", "Fusion", "--add", "-"};
    EXPECT_TRUE(addRequest(int(input.size()), input.data())->fromStandardInput);

    // A missing argument is still a request, with an empty text, which addProblem then refuses as
    // nothing to add.
    const std::vector<const char *> bare{"tormel", "--add"};
    EXPECT_EQ(addRequest(int(bare.size()), bare.data())->text, "");

    // "--" ends the options, so an --add after it is an ordinary argument.
    const std::vector<const char *> afterEnd{"tormel", "--", "--add", "x"};
    EXPECT_FALSE(addRequest(int(afterEnd.size()), afterEnd.data()));
}

// What the command line files is what the input box holds of the same text: Ctrl+N's entry
// of it is byte for byte the entry --add makes.
TEST(CommandLineEntry, IsCtrlNsEntryOfTheTextAsTheInputBoxHoldsIt)
{
    // The length of 32 takes in the NUL and the text after it, so that the cut at the NUL is
    // entryInput's doing and not the literal's.
    const std::string input = entryInput(std::string_view("first\nsecond\rthird\r\n\xff\x82 end\0after", 32));
    EXPECT_EQ(input, "first\r\nsecond\r\nthird\r\n\xff\x82 end");
    const LocalDateTime when{2026, 12, 16, 9, 30, 5};
    const RegionalSettings regional;
    EXPECT_EQ(datedMemoryEntry(input, when, regional), memoryEntry(input, formatTimestamp(when, regional)));
    EXPECT_EQ(datedMemoryEntry(input, when, regional), "[2026/12/16 9:30:05]\r\n" + input + "\r\n\r\n");
}

TEST(CommandLineEntry, NothingOrTooMuchIsRefused)
{
    EXPECT_EQ(addProblem("", 10), AddProblem::NothingToAdd);
    EXPECT_EQ(addProblem(entryInput(std::string_view("\0x", 2)), 10), AddProblem::NothingToAdd);
    EXPECT_EQ(addProblem(" ", 10), AddProblem::None);
    EXPECT_EQ(addProblem("0123456789", 10), AddProblem::None);
    // Nine digits and a LF are 10 bytes, but the LF becomes CR LF, and 11 are over the limit: the
    // size counts after conversion.
    EXPECT_EQ(addProblem(entryInput("012345678\n"), 10), AddProblem::TooLarge);
}

TEST(CommandLineEntry, StandardInputIsReadToOneByteOverTheLimit)
{
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    // Ten bytes fit into the pipe's buffer, so this does not block. The writing end is closed
    // before the reads, or the second one would wait for more input.
    ASSERT_EQ(::write(pipeEnds[1], "0123456789", 10), 10);
    ::close(pipeEnds[1]);
    // A limit of 4 gives 5 bytes; the extra one tells an input over the limit from one that just
    // fits. The next read carries on at "5", so no more than that was taken.
    EXPECT_EQ(readAtMost(pipeEnds[0], 4), "01234");
    EXPECT_EQ(readAtMost(pipeEnds[0], 100), "56789");
    ::close(pipeEnds[0]);
}

class JournalPrependTest : public ::testing::Test {
protected:
    test::ScratchFolder dir;
    JournalPaths paths = journalPathsBeside(dir.path("tormel"));
    std::vector<KeptAside> kept;
    MemoryFile::KeptNotice onKept = [this](KeptAside aside) { kept.push_back(std::move(aside)); };
};

TEST_F(JournalPrependTest, PutsTheEntryOnTopOfEveryByteOfTheJournal)
{
    // 41 bytes, NUL included. The journal's old bytes must come through whole, unlike a new
    // entry's text, which ends at a NUL.
    const std::string old("[2001/02/03 4:05:06]\r\nold\r\n\r\nwith a \0 NUL", 41);
    test::putFileBytes(paths.memory, old);
    prependToJournal(paths, "[new]\r\nnote\r\n\r\n", 1000, onKept);
    EXPECT_EQ(test::fileBytes(paths.memory), "[new]\r\nnote\r\n\r\n" + old);
    EXPECT_TRUE(kept.empty());
}

TEST_F(JournalPrependTest, MakesTheJournalWhenThereIsNone)
{
    prependToJournal(paths, "[new]\r\nnote\r\n\r\n", 1000, onKept);
    EXPECT_EQ(test::fileBytes(paths.memory), "[new]\r\nnote\r\n\r\n");
}

TEST_F(JournalPrependTest, AJournalThatWouldOutgrowTheBoxIsLeftAsItIs)
{
    test::putFileBytes(paths.memory, "0123456789");
    // 7 new bytes on top of 10 make 17, one over the limit of 16. Further down, an entry of 17
    // bytes is too large by itself.
    EXPECT_THROW(prependToJournal(paths, "[new]\r\n", 16, onKept), EInvalidOperation);
    EXPECT_EQ(test::fileBytes(paths.memory), "0123456789");
    EXPECT_THROW(prependToJournal(paths, std::string(17, 'x'), 16, onKept), EInvalidOperation);
    EXPECT_EQ(test::fileBytes(paths.memory), "0123456789");
}

TEST_F(JournalPrependTest, AnUnreadableJournalIsNeverReplaced)
{
    // A folder in the journal's place cannot be read as a file. That must count as an error and
    // not as a missing journal, for which a new one would be made.
    ASSERT_EQ(::mkdir(paths.memory.c_str(), 0700), 0);
    EXPECT_THROW(prependToJournal(paths, "[new]\r\n", 1000, onKept), EFOpenError);
}

} // namespace
} // namespace tormel
