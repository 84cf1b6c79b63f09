#pragma once
// When is the journal saved? What changes in either box goes to the change log in the state
// folder a moment after it happens (Autosave decides when, a thread of its own writes); the
// whole journal is written when the program is idle, at exit() without a close (a broken
// display connection), when another program needs it current (makeJournalCurrent), and by the
// close, which uses the same route (saveEverything). This class tracks the memory box's edits
// for the log, takes the boxes' snapshots, names what a save kept aside, shows the saved state
// in the window's caption, and at start replays the log into the boxes.
//
// Threads: everything here runs on the GUI thread, except the job a snapshot yields, which
// gets copies of the boxes' bytes and uses the MemoryFile and the log while the GUI thread
// leaves them alone (until the save is over, or waitForRunningSave returned).
#include "core/journal/change_log_file.h"
#include "core/journal/close_sequence.h"
#include "core/journal/journal_saves.h"
#include "core/journal/memory_file.h"
#include "platform/journal/autosave.h"
#include "platform/journal/journal_follower.h"
#include "platform/journal/journal_watch.h"
#include "platform/process/painting_threads.h"

#include <QObject>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class QWidget;

namespace tormel {

class TextBox;

class JournalKeeper : public QObject, public JournalCloseSteps {
    Q_OBJECT
public:
    JournalKeeper(QWidget &window, TextBox &inputBox, TextBox &memoryBox, std::function<JournalPaths()> paths,
                  AutosaveTiming timing = {});
    ~JournalKeeper() override;

    MemoryFile &file() override { return memoryFile_; }

    // The input of a run that ended without its close (the log's, or an old draft beside the
    // journal, which then moves into the log), back in the input box. A draft the box does
    // not take whole is kept aside first, and said so.
    void restoreDraft();
    // The memory file into the memory box, and the log's edits the file lacks onto it.
    // Whatever stops the load (out of memory included), the memory file counts as not held.
    // Then, whatever became of it, Qt's painting threads are made, before the window's first
    // paint.
    void loadMemoryFile();

    void waitForRunningSave();
    // Files a running save kept aside and has not named yet; named by whoever takes them.
    std::vector<KeptAside> takeUnannounced();
    // Writes whatever changed, now, on this thread (the log, and the whole journal when it
    // lacks something); a failure shows in the caption. True when it all reached the disk.
    bool saveNow() override;
    // The hook for whoever needs the journal file current on disk (a sync tool about to read
    // it): the log and the whole journal written now, on this thread. True when both went in.
    bool makeJournalCurrent();
    // "[未保存]" in the caption while the journal lacks something, the plain title otherwise.
    void showSavedState();
    // The journal on disk taken in or merged now (see JournalFollower).
    void catchUp();

    // The close's steps (see close_sequence.h).
    void saveEverything(const MemoryFile::KeptNotice &onKept) override;
    std::optional<FileIdentity> writeMemoryBox(const std::string &path) override;
    void forgetUnsavedChanges() override;

private:
    // The journal on disk is followed, and holds everything in the boxes.
    bool journalHoldsMemoryBox() const;
    struct Snapshot {
        JournalSave save;
        std::optional<std::string> memoryCopy;
        JournalSaveResult result;
        bool untracked = false; // the rewrite saves what the log could not describe
        std::chrono::milliseconds cost{0};
        bool settled = false;
    };

    void recordEdit(int position, int modification, const char *text, int length);
    LogBatch takeBatch(bool withInput);
    void settle(Snapshot &done);
    Autosave::Job snapshot(int parts);
    void announceKeptAside();
    void keepUnplaced(const std::vector<MemoryEdit> &edits);
    void replayOnto(const LogReplay &replay);
    void resumeTracking();
    void followTheDisk();
    void followDisk(const std::function<void()> &step);
    void notice(const QString &text);

    QWidget &window_;
    TextBox &inputBox_;
    TextBox &memoryBox_;
    MemoryFile memoryFile_;
    ChangeLogFile log_;
    // The memory box's edits not yet in the log, and what the box's length should be after
    // them: a change the edits do not describe (a whole text replaced quietly) shows as a
    // length that does not match, and then only a rewrite can save it.
    std::vector<MemoryEdit> pending_;
    qsizetype trackedLength_ = 0;
    bool untracked_ = false;
    bool replaying_ = false;
    // The log's replay at start, between restoreDraft and loadMemoryFile.
    std::optional<LogReplay> replay_;
    std::optional<FileIdentity> replayedAgainst_;
    bool oldDraftFound_ = false;
    std::shared_ptr<Snapshot> lastSnapshot_;
    std::string spareMemoryCopy_;
    // Kept aside by a running save, not said yet; filled on the save's thread.
    std::mutex unannouncedMutex_;
    std::vector<KeptAside> unannounced_;
    bool announcing_ = false;
    // Changes the follower makes to the memory box are not the user's: they start no save.
    bool followingDisk_ = false;
    // The user changed the memory box since it last held a version read from the disk.
    bool changedSinceRead_ = false;
    // A save found another version on disk and left the memory box unwritten (set on the
    // save's thread): the box has changes of its own until the merge took them in.
    std::atomic<bool> outsideVersionPending_ = false;
    // A running save that finds another version on disk may leave it to the merge (read on
    // the save's thread).
    std::atomic<bool> mayWaitForTheMerge_ = false;
    std::unique_ptr<JournalFollower> follower_;
    JournalWatch *watch_ = nullptr;
    // Holds room for a painting thread until the memory file is loaded.
    PaintingThreads paintingThreads_;
    // Last: it goes first, and no save runs once it is gone.
    std::unique_ptr<Autosave> autosave_;
};

} // namespace tormel
