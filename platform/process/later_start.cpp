#include "platform/process/later_start.h"

#include "platform/process/hand_over_report.h"
#include "platform/process/journal_lock_wait.h"
#include "platform/process/running_copy.h"

namespace tormel {

int handOverAsLaterStart(const std::string &file, const std::string &journalFolder)
{
    HandOver outcome = handOverToRunningCopy(file);
    // A copy whose own socket is gone (its exit hangs) or never listened may still answer on
    // its journal's name.
    if (outcome == HandOver::NotReached) {
        outcome = handOverToJournalsCopy(lockJournalFolder(journalFolder).folderKey, file);
        if (outcome == HandOver::NotReached)
            outcome = HandOver::NoAnswer;
    }
    return reportHandOver(outcome, file);
}

std::optional<int> claimJournal(RunningCopyListener &listener, const std::string &journalFolder,
                                const std::string &file, std::chrono::milliseconds wait)
{
    JournalLock journal = lockJournalFolder(journalFolder);
    // A copy, or a `tormel --add` that holds the lock a moment while it files a note: the
    // start waits for it, or hands its file over.
    if (journal.heldByCopy) {
        HandOver outcome = HandOver::NotReached;
        const PatientLock patient = lockJournalFolderPatiently(journalFolder, wait, [&](const std::string &folderKey) {
            outcome = handOverToJournalsCopy(folderKey, file);
            return outcome != HandOver::NotReached;
        });
        if (patient.reachedCopy)
            return reportHandOver(outcome, file);
        journal = patient.lock;
    }
    if (!journal.locked || !listener.listenForJournal(journal.folderKey)) {
        const HandOver outcome = handOverToJournalsCopy(journal.folderKey, file);
        // A name someone else took matters only when the folder's lock does not say this copy
        // is alone on the journal.
        if (outcome != HandOver::NotReached && !(journal.locked && outcome == HandOver::Stranger))
            return reportHandOver(outcome, file);
        if (journal.heldByCopy)
            return reportHandOver(HandOver::NotReached, file);
        // The folder is locked by something that is no copy, or cannot be locked at all: the
        // journal's name, free, is the lock now.
        if (!journal.locked)
            listener.listenForJournal(journal.folderKey);
    }
    // A copy whose folder was replaced under it still holds the name of the folder's path.
    if (!listener.listenForJournal(journal.pathKey)) {
        const HandOver outcome = handOverToJournalsCopy(journal.pathKey, file);
        if (outcome != HandOver::NotReached && outcome != HandOver::Stranger)
            return reportHandOver(outcome, file);
    }
    return std::nullopt;
}

} // namespace tormel
