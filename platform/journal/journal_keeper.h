#pragma once
// When is the journal saved? A moment after each change while the program runs (Autosave
// decides when, a thread of its own writes), at exit() without a close (a broken display
// connection), and by the close, which runs after waitForRunningSave. This class takes the
// boxes' snapshots for those saves, names what a save kept aside, shows the saved state in
// the window's caption, and restores the draft and the memory file at start.
//
// Threads: everything here runs on the GUI thread, except the job a snapshot yields, which
// gets copies of the boxes' bytes and uses the MemoryFile while the GUI thread leaves it alone
// (until the save is over, or waitForRunningSave returned).
#include "core/journal/memory_file.h"
#include "platform/journal/autosave.h"
#include "platform/journal/journal_follower.h"
#include "platform/journal/journal_watch.h"
#include "platform/process/painting_threads.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class QWidget;

namespace tormel {

class TextBox;

class JournalKeeper : public QObject {
    Q_OBJECT
public:
    JournalKeeper(QWidget &window, TextBox &inputBox, TextBox &memoryBox, std::function<JournalPaths()> paths);
    ~JournalKeeper() override;

    MemoryFile &file() { return memoryFile_; }

    // The input of a run that ended without its close, back in the input box. A draft the box
    // does not take whole is kept aside first, and said so.
    void restoreDraft();
    // The memory file into the memory box. Whatever stops the load (out of memory included),
    // the memory file counts as not held. Then, whatever became of it, Qt's painting threads
    // are made, before the window's first paint.
    void loadMemoryFile();

    void waitForRunningSave();
    // Files a running save kept aside and has not named yet; named by whoever takes them.
    std::vector<KeptAside> takeUnannounced();
    void forgetChanges();
    // Writes whatever changed, now, on this thread; a failure shows in the caption. True when
    // it all reached the disk.
    bool saveNow();
    // "[未保存]" in the caption while the saves fail, the plain title otherwise.
    void showSavedState();
    // The journal on disk taken in or merged now (see JournalFollower).
    void catchUp();

private:
    Autosave::Job snapshot(int parts);
    void followTheDisk();
    void followDisk(const std::function<void()> &step);
    void notice(const QString &text);
    void announceKeptAside();

    QWidget &window_;
    TextBox &inputBox_;
    TextBox &memoryBox_;
    MemoryFile memoryFile_;
    std::shared_ptr<JournalSnapshot> lastSnapshot_;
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
