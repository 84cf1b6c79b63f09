#include "platform/journal/journal_keeper.h"

#include "core/files/atomic_write.h"
#include "core/files/file_identity.h"
#include "core/files/text_file.h"
#include "core/locations/companion_path.h"
#include "core/locations/state_folder.h"
#include "platform/journal/box_files.h"
#include "platform/journal/box_snapshot.h"
#include "platform/desktop/error_report.h"
#include "platform/desktop/message_box.h"
#include "platform/product.h"
#include "platform/process/shutdown_signals.h"
#include "platform/boxes/text_box.h"

#include <QScopeGuard>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <optional>
#include <unistd.h>
#include <utility>

namespace tormel {

namespace {

void inform(const std::string &text)
{
    showMessageBox({text, MessageIcon::Information, MessageButtons::Ok, MessageAnswer::Ok});
}

// Without a home folder there is no state folder: the log then stays beside the journal.
std::string logPathOf(const JournalPaths &paths)
{
    return paths.log.empty() ? companionPath(paths.memory, ".log") : paths.log;
}

std::string keptFolderOf(const JournalPaths &paths)
{
    return paths.state.empty() ? companionPath(paths.memory, ".kept") : stateFilesIn(paths.state).kept;
}

std::string stampNow()
{
    const LocalDateTime time = currentLocalDateTime();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", time.year, time.month, time.day, time.hour,
                  time.minute, time.second);
    return stamp;
}

// A file of its own in the kept folder, under a name nothing holds yet.
std::string keepInFile(const std::string &folder, const std::string &name, std::string_view bytes)
{
    prepareStateFolder(folder);
    const std::string stamp = stampNow();
    std::string path = folder + "/" + name + "." + stamp + ".txt";
    for (int n = 2; ::access(path.c_str(), F_OK) == 0; ++n)
        path = folder + "/" + name + "." + stamp + "-" + std::to_string(n) + ".txt";
    saveTextFile(path, bytes);
    return path;
}

} // namespace

JournalKeeper::JournalKeeper(QWidget &window, TextBox &inputBox, TextBox &memoryBox,
                             std::function<JournalPaths()> paths, AutosaveTiming timing)
    : window_(window), inputBox_(inputBox), memoryBox_(memoryBox), memoryFile_(std::move(paths)),
      log_(logPathOf(memoryFile_.paths()), memoryFile_.path()),
      autosave_(std::make_unique<Autosave>(nullptr, [this](int parts) { return snapshot(parts); }, timing))
{
    connect(&memoryBox_, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int modification, const char *text, int length, int, int, int, int, int, int) {
                recordEdit(position, modification, text, length);
            });
    connect(&memoryBox_, &QsciScintilla::textChanged, autosave_.get(), [this] {
        // What the follower put in came from the disk: no edit of the user's to log.
        if (followingDisk_) {
            untracked_ = true;
            return;
        }
        changedSinceRead_ = true;
        autosave_->changed(Autosave::MemoryBox);
        autosave_->changed(Autosave::Journal);
    });
    connect(&inputBox_, &QsciScintilla::textChanged, autosave_.get(),
            [this] { autosave_->changed(Autosave::InputBox); });
    connect(autosave_.get(), &Autosave::savedStateChanged, this, [this] { guarded([this] { showSavedState(); }); });
    // Qt ends the process with exit() when the display connection breaks: what changed since
    // the last save is written then, on this thread, with no message.
    onExitWithoutClose([this] { autosave_->saveNow(); });
}

JournalKeeper::~JournalKeeper()
{
    // The running save uses the memory file's record, which goes with this keeper.
    autosave_->waitForRunningSave();
    onExitWithoutClose({});
}

void JournalKeeper::recordEdit(int position, int modification, const char *text, int length)
{
    if (followingDisk_)
        untracked_ = true;
    if (replaying_ || untracked_ || length <= 0)
        return;
    if (modification & QsciScintillaBase::SC_MOD_INSERTTEXT) {
        addEdit(pending_, {static_cast<std::uint64_t>(position), 0, std::string(text, static_cast<std::size_t>(length))});
        trackedLength_ += length;
    } else if (modification & QsciScintillaBase::SC_MOD_DELETETEXT) {
        addEdit(pending_, {static_cast<std::uint64_t>(position), static_cast<std::uint64_t>(length), {}});
        trackedLength_ -= length;
    }
}

void JournalKeeper::resumeTracking()
{
    pending_.clear();
    trackedLength_ = memoryBox_.byteLength();
    untracked_ = false;
}

LogBatch JournalKeeper::takeBatch(bool withInput)
{
    LogBatch batch;
    // A change the edits do not describe: from now on only a rewrite can save the box.
    if (memoryBox_.byteLength() != trackedLength_)
        untracked_ = true;
    if (!untracked_)
        batch.edits = std::move(pending_);
    pending_.clear();
    if (withInput)
        batch.input = std::string(inputBox_.bytesView());
    return batch;
}

// What the last save came to, once it is over, on the GUI thread: edits that reached neither
// the log nor the journal go first in the next batch.
void JournalKeeper::settle(Snapshot &done)
{
    if (done.settled)
        return;
    done.settled = true;
    if (done.cost.count() > 0)
        autosave_->rewriteTook(done.cost);
    // A rewrite that was to save what the log could not describe, and failed: still so.
    if (done.untracked && !done.result.written)
        untracked_ = true;
    if (!done.result.logged && !done.result.written && !done.save.batch.edits.empty()) {
        std::vector<MemoryEdit> edits = done.save.batch.edits;
        for (MemoryEdit &edit : pending_)
            edits.push_back(std::move(edit));
        pending_ = std::move(edits);
    }
}

// The input of the last run: the log's, else an old draft beside the journal.
void JournalKeeper::restoreDraft()
{
    std::optional<std::string> input;
    try {
        replayedAgainst_ = fileIdentity(memoryFile_.path());
        replay_ = replayLog(log_.read(), memoryFile_.path(), replayedAgainst_);
        if (replay_->verdict != LogReplay::OtherJournal)
            input = replay_->input;
    } catch (...) {
        replay_.reset();
    }
    try {
        if (const std::optional<std::string> old = memoryFile_.readDraft()) {
            if (!input) {
                const std::string_view taken = textBeforeFirstNul(*old);
                if (taken.size() < old->size()) {
                    const std::string kept = memoryFile_.keepDraftAside();
                    input = std::string(taken);
                    inputBox_.replaceAllBytes(*input);
                    oldDraftFound_ = true;
                    inform(keptDraftMessage(kept));
                    return;
                }
                input = *old;
            }
            oldDraftFound_ = true;
        }
    } catch (...) {
        try {
            inform(keptDraftMessage(memoryFile_.keepDraftAside()));
        } catch (...) {
        }
    }
    if (!input)
        return;
    try {
        const std::string_view taken = textBeforeFirstNul(*input);
        if (taken.size() < input->size()) {
            const std::string kept = keepInFile(keptFolderOf(memoryFile_.paths()), "draft", *input);
            inputBox_.replaceAllBytes(taken);
            inform(keptDraftMessage(kept));
            return;
        }
        inputBox_.replaceAllBytes(*input);
    } catch (...) {
        inform(keptDraftMessage(keepInFile(keptFolderOf(memoryFile_.paths()), "draft", *input)));
    }
}

void JournalKeeper::keepUnplaced(const std::vector<MemoryEdit> &edits)
{
    const std::string text = unplacedText(edits);
    if (text.empty())
        return;
    inform(unplacedEditsMessage(keepInFile(keptFolderOf(memoryFile_.paths()), "unsaved", text)));
}

// The log's edits onto the loaded journal, in one replacement: it happens only after a crash.
void JournalKeeper::replayOnto(const LogReplay &replay)
{
    if (replay.edits.empty())
        return;
    std::string text(memoryBox_.bytesView());
    if (!applyEdits(text, replay.edits)) {
        keepUnplaced(replay.edits);
        return;
    }
    replaying_ = true;
    const auto done = qScopeGuard([this] { replaying_ = false; });
    memoryBox_.replaceAllBytes(text);
}

void JournalKeeper::loadMemoryFile()
{
    const auto makePaintingThreads = qScopeGuard([this] { paintingThreads_.keep(); });
    // Whatever became of the load: a journal that was missing may come from another machine.
    bool followed = false;
    const auto follow = qScopeGuard([this, &followed] {
        if (!followed)
            followTheDisk();
    });
    const std::string path = memoryFile_.path();
    // Taken before the read: a change while it reads counts as someone else's, so the worst
    // it costs is a copy kept aside that was not needed.
    const std::optional<FileIdentity> loaded = fileIdentity(path);
    bool whole = false;
    try {
        // A load that a screen reader makes the box announce piece by piece is no edit to log.
        replaying_ = true;
        const auto listenAgain = qScopeGuard([this] { replaying_ = false; });
        whole = !loadFileIntoBox(memoryBox_, path).cutAtNul;
        memoryFile_.recordLoad(whole, loaded);
    } catch (...) {
        memoryFile_.recordFailedLoad(loaded);
        throw;
    }
    // The boxes hold what their files hold: nothing to write yet.
    autosave_->forgetChanges();
    changedSinceRead_ = false;
    resumeTracking();
    // The disk first, on the journal as loaded (notes lost behind this machine's back come
    // back); then the log's edits, which fit that journal only when the follower left it.
    followed = true;
    followTheDisk();
    const bool followerChangedTheBox = untracked_;
    resumeTracking();
    try {
        const LogReplay replay = replay_ && replayedAgainst_ == loaded ? *replay_ : replayLog(log_.read(), path, loaded);
        replay_.reset();
        switch (replay.verdict) {
        case LogReplay::NoLog:
            log_.continueAfter(replay);
            break;
        case LogReplay::OtherJournal:
            log_.moveInto(keptFolderOf(memoryFile_.paths()), stampNow());
            log_.continueAfter(LogReplay{});
            break;
        case LogReplay::Stale:
            keepUnplaced(replay.unplaced);
            log_.continueAfter(replay);
            log_.startAfresh(loaded);
            break;
        case LogReplay::Current:
            if (whole && !followerChangedTheBox) {
                replayOnto(replay);
                log_.continueAfter(replay);
            } else {
                keepUnplaced(replay.edits);
                log_.continueAfter(replay);
                log_.startAfresh(loaded);
            }
            break;
        }
        resumeTracking();
        // What the follower put in is no edit the log can hold: the next save rewrites.
        untracked_ = followerChangedTheBox;
        autosave_->forgetChanges();
        if (followerChangedTheBox) {
            autosave_->changed(Autosave::MemoryBox);
            autosave_->changed(Autosave::Journal);
        }
        if (replay.verdict == LogReplay::Current && !replay.edits.empty() && !followerChangedTheBox) {
            changedSinceRead_ = true;
            autosave_->changed(Autosave::Journal);
        }
        // An old draft moves into the log, and only then leaves its place beside the journal.
        if (oldDraftFound_) {
            log_.append({{}, std::string(inputBox_.bytesView())}, memoryFile_.version());
            if (::unlink(memoryFile_.draftPath().c_str()) == 0)
                syncFolderOf(memoryFile_.draftPath());
            oldDraftFound_ = false;
        }
    } catch (const std::exception &error) {
        inform(error.what());
    }
}

void JournalKeeper::followTheDisk()
{
    const JournalPaths paths = memoryFile_.paths();
    follower_ = std::make_unique<JournalFollower>(
        this, memoryBox_, memoryFile_, paths.state,
        JournalFollower::Hooks{[this] { autosave_->waitForRunningSave(); },
                               [this] {
                                   changedSinceRead_ = true;
                                   autosave_->changed(Autosave::MemoryBox);
                                   autosave_->changed(Autosave::Journal);
                               },
                               [this] {
                                   changedSinceRead_ = false;
                                   // The box is the version on disk: the log starts from it.
                                   resumeTracking();
                                   log_.startAfresh(memoryFile_.version());
                               },
                               [this] { return changedSinceRead_; }, [this](const QString &text) { notice(text); }});
    guarded([this] { followDisk([this] { follower_->started(memoryFile_.loadedInFull()); }); });
    mayWaitForTheMerge_ = follower_->following();
    watch_ = new JournalWatch(this, paths.memory, std::chrono::milliseconds(300));
    connect(watch_, &JournalWatch::changed, this, [this] { guarded([this] { catchUp(); }); });
}

void JournalKeeper::catchUp()
{
    if (!follower_)
        return;
    bool inStep = false;
    followDisk([this, &inStep] { inStep = follower_->catchUp(); });
    mayWaitForTheMerge_ = inStep;
    // The merge holds the box's own changes: the next save writes them with the disk's.
    if (outsideVersionPending_.exchange(false)) {
        autosave_->changed(Autosave::MemoryBox);
        autosave_->changed(Autosave::Journal);
    }
}

void JournalKeeper::followDisk(const std::function<void()> &step)
{
    followingDisk_ = true;
    const auto done = qScopeGuard([this] { followingDisk_ = false; });
    step();
}

// What came in from the disk, for a few seconds in the caption: a line the screen reader reads
// too, and nothing that takes the keyboard away.
// At start it follows the size the caption shows then.
void JournalKeeper::notice(const QString &text)
{
    QTimer::singleShot(0, this, [this, text] {
        window_.setWindowTitle(window_.windowTitle() + QStringLiteral("  [") + text + QStringLiteral("]"));
        QTimer::singleShot(std::chrono::seconds(5), this, [this] { showSavedState(); });
    });
}

void JournalKeeper::waitForRunningSave()
{
    autosave_->waitForRunningSave();
}

void JournalKeeper::forgetUnsavedChanges()
{
    autosave_->forgetChanges();
    resumeTracking();
}

bool JournalKeeper::saveNow()
{
    return autosave_->saveNow();
}

bool JournalKeeper::makeJournalCurrent()
{
    autosave_->changed(Autosave::Journal);
    return autosave_->saveNow();
}

void JournalKeeper::showSavedState()
{
    window_.setWindowTitle(autosave_->failing() ? productTitle() + QStringLiteral("  [未保存]") : productTitle());
}

// The close's write: the same save as while running, on this thread, from the box's own bytes.
void JournalKeeper::saveEverything(const MemoryFile::KeptNotice &onKept)
{
    autosave_->waitForRunningSave();
    if (lastSnapshot_)
        settle(*lastSnapshot_);
    lastSnapshot_.reset();
    if (journalHoldsMemoryBox()) {
        // Left as it lies: a sync tool would count a rewrite as this machine's change, and set
        // it against a newer version on its way from another machine, or the rewrite would
        // put a version that came in since the close looked over it.
        memoryFile_.keepAsWritten(memoryFile_.path());
        try {
            log_.remove();
        } catch (...) {
            // Its edits are all in the journal: the next start finds nothing to replay.
        }
        return;
    }
    JournalSave save;
    save.batch = takeBatch(true);
    save.memory = bytesAroundGap(memoryBox_);
    save.closing = true;
    const JournalSaveResult result = saveJournal(memoryFile_, log_, save, onKept);
    if (result.journalFailure)
        std::rethrow_exception(result.journalFailure);
    resumeTracking();
}

bool JournalKeeper::journalHoldsMemoryBox() const
{
    // A journal not followed (not held in full, no state folder) is written as before; so is
    // one that is not there, or not a file.
    if (!follower_ || !follower_->following() || autosave_->failing() || !inputBox_.bytesView().empty()
        || autosave_->unsaved(Autosave::MemoryBox) || autosave_->unsaved(Autosave::Journal) || !pending_.empty()
        || untracked_ || memoryBox_.byteLength() != trackedLength_)
        return false;
    const std::optional<FileIdentity> onDisk = fileIdentity(memoryFile_.path());
    return onDisk && onDisk->regularFile;
}

std::optional<FileIdentity> JournalKeeper::writeMemoryBox(const std::string &path)
{
    return saveBoxToFile(memoryBox_, path);
}

// Runs on the GUI thread; the job it yields runs on the save's own thread with copies only.
Autosave::Job JournalKeeper::snapshot(int parts)
{
    if (lastSnapshot_)
        settle(*lastSnapshot_);
    // The memory box's last copy, once its save is over, takes the next one: at 100 MB fresh
    // memory would cost the GUI thread its page faults, many times the copy itself.
    if (lastSnapshot_ && lastSnapshot_.use_count() == 1 && lastSnapshot_->memoryCopy)
        spareMemoryCopy_ = std::move(*lastSnapshot_->memoryCopy);
    auto snapshot = std::make_shared<Snapshot>();
    snapshot->save.batch = takeBatch(parts & Autosave::InputBox);
    if ((parts & Autosave::Journal) || untracked_) {
        snapshotInto(memoryBox_, spareMemoryCopy_);
        snapshot->memoryCopy = std::move(spareMemoryCopy_);
        snapshot->save.memory = BoxBytes{*snapshot->memoryCopy, {}};
        // What follows is an edit of this very text, which becomes the log's new start.
        if (untracked_) {
            resumeTracking();
            snapshot->untracked = true;
        }
    }
    lastSnapshot_ = snapshot;
    // The memory file's check, its move aside and the write follow each other on the save's
    // thread. What was kept aside is said once the save is over, whatever became of it, on
    // the GUI thread.
    return [this, snapshot] {
        std::optional<KeptAside> kept;
        const auto announce = qScopeGuard([this, &kept] {
            if (!kept)
                return;
            {
                const std::lock_guard lock(unannouncedMutex_);
                unannounced_.push_back(std::move(*kept));
            }
            QMetaObject::invokeMethod(
                this, [this] { guarded([this] { announceKeptAside(); }); }, Qt::QueuedConnection);
        });
        // Another version on disk is merged on the GUI thread first, then saved again; what
        // changed goes to the log all the same.
        const std::optional<FileIdentity> onDisk = fileIdentity(memoryFile_.path());
        // Once only for a version that cannot be taken in: the save then keeps it aside.
        if (snapshot->save.memory && onDisk && onDisk->regularFile && changedSince(memoryFile_.version(), onDisk)
            && mayWaitForTheMerge_.exchange(false)) {
            JournalSave logOnly = snapshot->save;
            logOnly.memory.reset();
            snapshot->result = saveJournal(memoryFile_, log_, logOnly, [&kept](KeptAside aside) { kept = std::move(aside); });
            snapshot->result.written = false;
            outsideVersionPending_ = true;
            QMetaObject::invokeMethod(
                this, [this] { guarded([this] {
                    autosave_->changed(Autosave::MemoryBox);
                    autosave_->changed(Autosave::Journal);
                    catchUp();
                }); },
                Qt::QueuedConnection);
            if (snapshot->result.logFailure)
                std::rethrow_exception(snapshot->result.logFailure);
            return;
        }
        const auto started = std::chrono::steady_clock::now();
        snapshot->result = saveJournal(memoryFile_, log_, snapshot->save, [&kept](KeptAside aside) { kept = std::move(aside); });
        if (snapshot->save.memory)
            snapshot->cost = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
        if (snapshot->result.journalFailure)
            std::rethrow_exception(snapshot->result.journalFailure);
        if (snapshot->result.logFailure && !snapshot->result.written)
            std::rethrow_exception(snapshot->result.logFailure);
        if (snapshot->result.logFailure && snapshot->save.batch.input)
            std::rethrow_exception(snapshot->result.logFailure);
    };
}

std::vector<KeptAside> JournalKeeper::takeUnannounced()
{
    const std::lock_guard lock(unannouncedMutex_);
    return std::exchange(unannounced_, {});
}

// One message for each file kept aside while running, one after the other; the saves go on
// while a message is open.
void JournalKeeper::announceKeptAside()
{
    if (announcing_)
        return;
    announcing_ = true;
    const auto done = qScopeGuard([this] { announcing_ = false; });
    for (std::vector<KeptAside> kept = takeUnannounced(); !kept.empty(); kept = takeUnannounced()) {
        for (const KeptAside &each : kept)
            inform(keptAsideMessage(each));
    }
}

} // namespace tormel
