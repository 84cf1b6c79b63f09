/*
 * Checks isConflictCopyOf against a table of file names, asking of each whether it is a sync
 * tool's conflict copy of tormel.tmt; the names that Syncthing, Nextcloud and Dropbox give must
 * pass and near misses must not.
 */
#include "core/journal/conflict_copies.h"

#include <gtest/gtest.h>

#include <string>

namespace tormel {
namespace {

struct NameCase {
    const char *name;
    std::string candidate;
    bool isCopy;
};

class ConflictCopiesTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(ConflictCopiesTest, TellsASyncToolsCopyOfTheJournal)
{
    // The journal's name is fixed and only the candidate varies. Several refusals hang on one
    // detail: .ini instead of .tmt, notes instead of tormel, or nothing between sync-conflict- and
    // the extension.
    EXPECT_EQ(isConflictCopyOf(GetParam().candidate, "tormel.tmt"), GetParam().isCopy);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ConflictCopiesTest,
    ::testing::Values(NameCase{"Syncthing", "tormel.sync-conflict-20261216-093005-ABCDEF7.tmt", true},
                      NameCase{"Nextcloud", "tormel (conflicted copy 2026-12-16 093005).tmt", true},
                      NameCase{"Dropbox", "tormel (Hanako's conflicted copy 2026-12-16).tmt", true},
                      NameCase{"DropboxNumbered", "tormel (Hanako's conflicted copy 2026-12-16 (1)).tmt", true},
                      NameCase{"TheJournalItself", "tormel.tmt", false},
                      NameCase{"ItsSettings", "tormel.sync-conflict-20261216-093005-ABCDEF7.ini", false},
                      NameCase{"AnotherJournal", "notes.sync-conflict-20261216-093005-ABCDEF7.tmt", false},
                      NameCase{"AKeptAsideCopy", "tormel.tmt.20261216-093005.bak", false},
                      NameCase{"AnUnfinishedSyncthingName", "tormel.sync-conflict-.tmt", false},
                      NameCase{"ACopyByHand", "tormel (copy).tmt", false}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace tormel
