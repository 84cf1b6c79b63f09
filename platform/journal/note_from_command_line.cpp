/*
 * Files one note from the command line into the journal, either through a copy of the program
 * already running on it or by a direct write under the folder's lock. The input is read and
 * checked before any folder is made or lock asked for, so an empty or oversized note ends early.
 * While the lock is being waited for, a callback offers the note to the running copy and leaves
 * its answer in a local variable of the caller. That answer, or a lock still held elsewhere,
 * decides the exit status; only otherwise is the journal written here.
 */
#include "platform/journal/note_from_command_line.h"

#include "core/journal/journal_prepend.h"
#include "core/journal/memory_entry.h"
#include "core/messages/command_line_answer.h"
#include "core/messages/errors.h"
#include "platform/boxes/box_capacity_for_tests.h"
#include "platform/boxes/text_box.h"
#include "platform/desktop/regional_settings_reader.h"
#include "platform/locations/file_locations.h"
#include "platform/locations/program_files.h"
#include "platform/process/entry_requests.h"
#include "platform/process/journal_lock_wait.h"

#include <QLocale>

#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace tormel {

namespace {

// How long the journal may stay busy: a copy starting up, another --add saving a large journal.
constexpr std::chrono::milliseconds lockBound{10000};
// How long the running copy may take to file the note: the save of a large journal, a dialog
// that is open.
constexpr std::chrono::milliseconds answerBound{15000};

int fail(AddFailure failure, bool japanese, std::string_view detail = {})
{
    std::fputs(addFailureText(failure, detail, japanese).c_str(), stderr);
    return failure == AddFailure::NothingToAdd ? 2 : 1;
}

int reportHanded(HandedEntry handed, bool japanese)
{
    switch (handed) {
    case HandedEntry::Added: return 0;
    case HandedEntry::TooLarge: return fail(AddFailure::JournalTooLarge, japanese);
    case HandedEntry::NotSaved: return fail(AddFailure::CopyNotSaved, japanese);
    case HandedEntry::Closing: return fail(AddFailure::CopyClosing, japanese);
    case HandedEntry::NotReached:
    case HandedEntry::NoAnswer: break;
    }
    // NotReached gets here when the lock stayed held elsewhere and no copy took the note: status
    // 1, like a missing answer.
    return fail(AddFailure::NoAnswer, japanese);
}

// The one write of the journal without the window, under its lock.
void fileIntoJournal(const JournalPaths &paths, std::string_view input, std::uint64_t limit)
{
    // The entry is dated here, after the wait for the lock, so it carries the time of writing. A
    // running copy is handed the undated input instead.
    const std::string entry = datedMemoryEntry(input, currentLocalDateTime(), regionalSettingsFrom(QLocale::system()));
    prependToJournal(paths, entry, limit, [](const KeptAside &kept) {
        std::fputs(("tormel: " + keptAsideMessage(kept) + "\n").c_str(), stderr);
    });
}

} // namespace

int addNoteFromCommandLine(const AddRequest &request, bool japanese)
{
    // One limit bounds the read, the note by itself and the write into the journal.
    const std::uint64_t limit = std::uint64_t(boxCapacityForTests().value_or(TextBox::defaultCapacity));
    try {
        const std::string input = entryInput(request.fromStandardInput ? readAtMost(STDIN_FILENO, limit) : request.text);
        switch (addProblem(input, limit)) {
        case AddProblem::NothingToAdd: return fail(AddFailure::NothingToAdd, japanese);
        case AddProblem::TooLarge: return fail(AddFailure::TooLarge, japanese);
        case AddProblem::None: break;
        }
        prepareUserFiles();
        const JournalPaths paths = journalPaths();
        HandedEntry handed = HandedEntry::NotReached;
        // Must live until fileIntoJournal returns: the write relies on the lock it holds.
        const PatientLock held = lockJournalFolderPatiently(
            std::filesystem::path(paths.memory).parent_path().string(), lockBound, [&](const std::string &folderKey) {
                handed = handEntryToJournalsCopy(folderKey, input, answerBound);
                // A refusal such as TooLarge or Closing counts as reached too.
                return handed != HandedEntry::NotReached;
            });
        if (held.reachedCopy || held.lock.heldElsewhere)
            return reportHanded(handed, japanese);
        fileIntoJournal(paths, input, limit);
        return 0;
    } catch (const EInvalidOperation &) {
        return fail(AddFailure::JournalTooLarge, japanese);
    } catch (const std::exception &error) {
        return fail(AddFailure::NotSaved, japanese, error.what());
    }
}

} // namespace tormel
