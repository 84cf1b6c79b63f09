#include "platform/journal/journal_keeper.h"

#include "core/files/file_identity.h"
#include "core/files/text_file.h"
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

#include <optional>
#include <utility>

namespace tormel {

namespace {

void inform(const std::string &text)
{
    showMessageBox({text, MessageIcon::Information, MessageButtons::Ok, MessageAnswer::Ok});
}

} // namespace

JournalKeeper::JournalKeeper(QWidget &window, TextBox &inputBox, TextBox &memoryBox,
                             std::function<JournalPaths()> paths)
    : window_(window), inputBox_(inputBox), memoryBox_(memoryBox), memoryFile_(std::move(paths)),
      autosave_(std::make_unique<Autosave>(nullptr, [this](int parts) { return snapshot(parts); }))
{
    connect(&memoryBox_, &QsciScintilla::textChanged, autosave_.get(), [this] {
        if (followingDisk_)
            return;
        changedSinceRead_ = true;
        autosave_->changed(Autosave::MemoryBox);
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

// The draft file stays until a later save replaces or removes it: the text is on disk all along.
// A draft the input box did not take back, for whatever reason (out of memory included), is
// moved aside before a save could put the box's text in its place; so is one with a NUL byte,
// which the box would hold and a note would carry into the memory file.
void JournalKeeper::restoreDraft()
{
    try {
        const std::optional<std::string> draft = memoryFile_.readDraft();
        if (!draft)
            return;
        const std::string_view taken = textBeforeFirstNul(*draft);
        if (taken.size() < draft->size()) {
            const std::string kept = memoryFile_.keepDraftAside();
            saveDraftFile(memoryFile_.draftPath(), taken);
            inputBox_.replaceAllBytes(taken);
            inform(keptDraftMessage(kept));
            return;
        }
        inputBox_.replaceAllBytes(*draft);
    } catch (...) {
        inform(keptDraftMessage(memoryFile_.keepDraftAside()));
    }
}

void JournalKeeper::loadMemoryFile()
{
    const auto makePaintingThreads = qScopeGuard([this] { paintingThreads_.keep(); });
    // Whatever became of the load: a journal that was missing may come from another machine.
    const auto follow = qScopeGuard([this] { followTheDisk(); });
    const std::string path = memoryFile_.path();
    // Taken before the read: a change while it reads counts as someone else's, so the worst
    // it costs is a copy kept aside that was not needed.
    const std::optional<FileIdentity> loaded = fileIdentity(path);
    try {
        memoryFile_.recordLoad(!loadFileIntoBox(memoryBox_, path).cutAtNul, loaded);
    } catch (...) {
        memoryFile_.recordFailedLoad(loaded);
        throw;
    }
    // The boxes hold what their files hold: nothing to write yet.
    autosave_->forgetChanges();
    changedSinceRead_ = false;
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
                               },
                               [this] { changedSinceRead_ = false; }, [this] { return changedSinceRead_; },
                               [this](const QString &text) { notice(text); }});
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
    if (outsideVersionPending_.exchange(false))
        autosave_->changed(Autosave::MemoryBox);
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

void JournalKeeper::forgetChanges()
{
    autosave_->forgetChanges();
}

bool JournalKeeper::saveNow()
{
    return autosave_->saveNow();
}

void JournalKeeper::showSavedState()
{
    window_.setWindowTitle(autosave_->failing() ? productTitle() + QStringLiteral("  [未保存]") : productTitle());
}

// Runs on the GUI thread; the job it yields runs on the save's own thread with copies only.
Autosave::Job JournalKeeper::snapshot(int parts)
{
    // The memory box's last copy, once its save is over, takes the next one: at 100 MB fresh
    // memory would cost the GUI thread its page faults, many times the copy itself.
    if (lastSnapshot_ && lastSnapshot_.use_count() == 1 && lastSnapshot_->memory)
        spareMemoryCopy_ = std::move(*lastSnapshot_->memory);
    auto snapshot = std::make_shared<JournalSnapshot>();
    if (parts & Autosave::MemoryBox) {
        snapshotInto(memoryBox_, spareMemoryCopy_);
        snapshot->memory = std::move(spareMemoryCopy_);
    }
    if (parts & Autosave::InputBox)
        snapshotInto(inputBox_, snapshot->draft.emplace());
    lastSnapshot_ = snapshot;
    // The memory file's check, its move aside and the write follow each other on the save's
    // thread. What was kept aside is said once the save is over, whatever became of it, on
    // the GUI thread.
    return [this, paths = memoryFile_.paths(), snapshot] {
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
        // Another version on disk is merged on the GUI thread first, then saved again.
        const std::optional<FileIdentity> onDisk = fileIdentity(paths.memory);
        // Once only for a version that cannot be taken in: the save then keeps it aside.
        if (snapshot->memory && onDisk && onDisk->regularFile && changedSince(memoryFile_.version(), onDisk)
            && mayWaitForTheMerge_.exchange(false)) {
            saveJournal(memoryFile_, paths.memory, paths.draft, JournalSnapshot{std::nullopt, snapshot->draft},
                        [&kept](KeptAside aside) { kept = std::move(aside); });
            outsideVersionPending_ = true;
            QMetaObject::invokeMethod(
                this, [this] { guarded([this] {
                    autosave_->changed(Autosave::MemoryBox);
                    catchUp();
                }); },
                Qt::QueuedConnection);
            return;
        }
        saveJournal(memoryFile_, paths.memory, paths.draft, *snapshot, [&kept](KeptAside aside) { kept = std::move(aside); });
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
