#pragma once
// Saves while the program runs. What changed in a box goes to the change log: the input box's
// text a quiet period after its last change, and at the latest a while after its first unsaved
// one; the memory box's edits a quiet period after their first unsaved one, so a note is on
// disk a moment after it was added however soon the next one follows. The whole journal is
// written when the program has been idle a while (each change in either box pushes it back;
// the pause grows with what the last rewrite cost), and at the latest a longer while after the
// first change it lacks. When something is due, the owner takes a snapshot of the changed parts
// on the GUI thread and a worker thread writes it: one save at a time, a change during a save
// schedules the next one, and a failed save is retried on the next change and after a longer
// pause.
#include <QObject>

#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

class QTimer;

namespace tormel {

// The clock of the saves: tests give short ones through JournalKeeper's constructor.
struct AutosaveTiming {
    // After the input box's last change; after the memory box's first unsaved one.
    std::chrono::milliseconds quiet{1000};
    std::chrono::milliseconds longest{2000}; // after a part's first unsaved change, however busy
    std::chrono::milliseconds retry{30000};  // after a failed save, when nothing changes
    // The journal's rewrite: after the last change in either box, at least this long and ten
    // times what the last rewrite took; at the latest this long after its first change.
    std::chrono::milliseconds idle{3000};
    std::chrono::milliseconds rewriteLongest{60000};
};

class Autosave : public QObject {
    Q_OBJECT
public:
    // The box parts go to the log; Journal is the whole journal's rewrite.
    enum Part { MemoryBox = 1, InputBox = 2, Journal = 4 };
    using Job = std::function<void()>; // runs on the worker; throws when the save fails
    // Called on the GUI thread with the changed parts (a mask of Part); yields the job that
    // writes their snapshot. May throw: the save then counts as failed.
    using TakeSnapshot = std::function<Job(int parts)>;

    Autosave(QObject *parent, TakeSnapshot takeSnapshot, AutosaveTiming timing = {});
    ~Autosave() override;

    void changed(Part part);
    // What the last rewrite took: the idle pause grows with it.
    void rewriteTook(std::chrono::milliseconds cost);
    // Writes whatever changed now, on the calling thread. True when it all reached the disk.
    bool saveNow();
    // Waits for the save in progress, so that nothing written later can be overtaken by it.
    void waitForRunningSave();
    // Nothing is saved from now on, until the next change.
    void forgetChanges();
    bool failing() const { return failing_; }
    // The part changed since it was last written, or is being written now.
    bool unsaved(Part part) const { return (changed_ & part) != 0 || (running_ && (runningParts_ & part) != 0); }

signals:
    // The last save failed (false) or the first save after failures succeeded (true).
    void savedStateChanged(bool saved);

private:
    struct PartTimers {
        QTimer *quiet;
        QTimer *longest;
    };

    void due(bool journal);
    void start();
    void finish();
    void record(bool saved, int parts);
    void forgetParts(int parts);
    PartTimers &timersOf(Part part);

    TakeSnapshot takeSnapshot_;
    AutosaveTiming timing_;
    PartTimers timers_[3];
    bool journalDue_ = false;
    QTimer *retry_;
    int changed_ = 0;
    bool running_ = false;
    bool dueWhileRunning_ = false;
    bool failing_ = false;
    int runningParts_ = 0;
    std::thread worker_;
    std::mutex resultMutex_;
    bool workerSucceeded_ = false;
};

} // namespace tormel
