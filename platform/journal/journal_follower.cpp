#include "platform/journal/journal_follower.h"

#include "core/files/file_identity.h"
#include "core/files/text_file.h"
#include "core/journal/conflict_copies.h"
#include "core/journal/machine_copies.h"
#include "core/journal/memory_file.h"
#include "core/locations/state_folder.h"
#include "platform/boxes/text_box.h"
#include "platform/journal/box_take_in.h"

#include <filesystem>
#include <system_error>

namespace tormel {

namespace {

// Into the state folder's kept folder, under its own name: out of the synced folder, never lost.
void putAway(const std::filesystem::path &copy, const std::string &keptFolder)
{
    std::error_code error;
    std::filesystem::create_directories(keptFolder, error);
    const std::filesystem::path target = std::filesystem::path(keptFolder) / copy.filename();
    std::filesystem::rename(copy, target, error);
    if (error && std::filesystem::copy_file(copy, target, std::filesystem::copy_options::overwrite_existing, error))
        std::filesystem::remove(copy, error);
}

} // namespace

JournalFollower::JournalFollower(QObject *parent, TextBox &memoryBox, MemoryFile &file, std::string stateFolder,
                                 Hooks hooks)
    : QObject(parent), memoryBox_(memoryBox), file_(file), stateFolder_(std::move(stateFolder)), hooks_(std::move(hooks))
{
}

std::string JournalFollower::ancestorPath() const
{
    return stateFilesIn(stateFolder_).ancestor;
}

std::optional<std::string> JournalFollower::ancestor() const
{
    return readMachineCopy(ancestorPath());
}

void JournalFollower::keepAncestor(std::string_view bytes)
{
    try {
        keepMachineCopy(bytes, ancestorPath());
    } catch (const std::exception &) {
        // An older ancestor is safe: a change both sides made then counts once.
    }
}

void JournalFollower::started(bool loadedInFull)
{
    following_ = loadedInFull && !stateFolder_.empty();
    if (!following_)
        return;
    try {
        prepareStateFolder(stateFolder_);
        claimMachineCopies(stateFolder_, file_.path());
    } catch (const std::exception &) {
        // Without a folder of its own the machine has no ancestor: the journal is saved as
        // before, and another version on disk is kept aside rather than merged.
        following_ = false;
        return;
    }
    const std::string_view disk = memoryBox_.bytesView();
    const std::string writtenPath = stateFilesIn(stateFolder_).written;
    // The usual start: the journal is still the very file this machine wrote last, and
    // neither copy needs reading.
    const std::optional<FileIdentity> writtenFile = fileIdentity(writtenPath);
    const std::optional<FileIdentity> &journalFile = file_.version();
    const bool ownLastWrite = writtenFile && journalFile && writtenFile->device == journalFile->device
        && writtenFile->inode == journalFile->inode;
    const std::optional<std::string> written = ownLastWrite ? std::nullopt : readMachineCopy(writtenPath);
    if (written && *written != disk) {
        // Not the version this machine wrote last: another machine's, or an older one put back.
        const std::optional<std::string> base = ancestor();
        const JournalMerge merge = base ? mergeJournals(*base, disk, *written) : mergeWithoutAncestor(disk, *written);
        keepAncestor(disk);
        apply(merge, merge.text == disk);
        tell(merge, true);
    } else if (!fileIdentity(ancestorPath())) {
        keepAncestor(disk);
    }
    foldConflictCopies();
}

bool JournalFollower::catchUp()
{
    if (!following_)
        return false;
    const std::string path = file_.path();
    std::optional<FileIdentity> now = fileIdentity(path);
    if (now && now->regularFile && changedSince(file_.version(), now)) {
        hooks_.waitForSave();
        now = fileIdentity(path);
    }
    if (!now || !now->regularFile || !changedSince(file_.version(), now)) {
        foldConflictCopies();
        return true;
    }
    std::string disk;
    try {
        disk = readWholeFile(path, std::uint64_t(memoryBox_.capacity()));
    } catch (const std::exception &) {
        return false; // half-written, unreadable or too large for now: the next change tells again
    }
    if (fileIdentity(path) != now)
        return false; // still being written: its last change tells again
    // A box left alone since it held a version read from the disk is the version both had:
    // the disk's is taken whole.
    const std::string_view box = memoryBox_.bytesView();
    const std::optional<std::string> base = hooks_.boxHasOwnChanges() ? ancestor() : std::string(box);
    const JournalMerge merge = base ? mergeJournals(*base, box, disk) : mergeWithoutAncestor(box, disk);
    file_.recordRead(now);
    keepAncestor(disk);
    apply(merge, merge.text == disk);
    tell(merge, false);
    foldConflictCopies();
    return true;
}

void JournalFollower::apply(const JournalMerge &merge, bool sameAsTheDisk)
{
    try {
        takeInVersion(memoryBox_, merge.text);
    } catch (const std::exception &) {
        // The box cannot hold both: it keeps its own, and the save keeps the disk's aside.
        hooks_.saveDue();
        return;
    }
    if (sameAsTheDisk)
        hooks_.inStep();
    else
        hooks_.saveDue();
}

void JournalFollower::foldConflictCopies()
{
    std::error_code error;
    // Behind a link, the sync tool leaves its copies beside the file the link names.
    std::filesystem::path journal = std::filesystem::canonical(file_.path(), error);
    if (error)
        journal = file_.path();
    const std::string name = journal.filename().string();
    for (const auto &entry : std::filesystem::directory_iterator(journal.parent_path(), error)) {
        if (!isConflictCopyOf(entry.path().filename().string(), name) || !entry.is_regular_file(error))
            continue;
        std::string copy;
        try {
            copy = readWholeFile(entry.path().string(), std::uint64_t(memoryBox_.capacity()));
        } catch (const std::exception &) {
            continue;
        }
        // The copy grew from some older version than the one read last: the ancestor would
        // be too new for it, and lose what the copy's machine never saw.
        const JournalMerge merge = mergeWithoutAncestor(memoryBox_.bytesView(), copy);
        apply(merge, false);
        tell(merge, false);
        putAway(entry.path(), stateFilesIn(stateFolder_).kept);
    }
}

void JournalFollower::tell(const JournalMerge &merge, bool restored)
{
    if (merge.keptBothVersions)
        hooks_.notice(QStringLiteral("同じ箇所の変更を両方残しました"));
    else if (restored && merge.entriesTakenIn > 0)
        hooks_.notice(QStringLiteral("消えていた %1 件を戻しました").arg(merge.entriesTakenIn));
    else if (merge.entriesTakenIn > 0)
        hooks_.notice(QStringLiteral("他の端末から %1 件").arg(merge.entriesTakenIn));
    else if (merge.olderTextChanged)
        hooks_.notice(QStringLiteral("他の端末の変更を取り込みました"));
}

} // namespace tormel
