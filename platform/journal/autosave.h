#pragma once
// Saves while the program runs. The input box changes key by key: it becomes due a quiet
// period after its last change, and at the latest a while after its first unsaved one. The
// memory box changes by whole notes: it becomes due a quiet period after its first unsaved
// change, so a note is on disk a moment after it was added however soon the next one follows.
// When one is due, the owner takes a snapshot of every changed part on the GUI thread and a
// worker thread writes it: one save at a time, a change during a save schedules the next one,
// and a failed save is retried on the next change and after a longer pause.
#include <QObject>

#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

class QTimer;

namespace tormel {

struct AutosaveTiming {
    // After the input box's last change; after the memory box's first unsaved one.
    std::chrono::milliseconds quiet{1000};
    std::chrono::milliseconds longest{5000}; // after a part's first unsaved change, however busy
    std::chrono::milliseconds retry{30000};  // after a failed save, when nothing changes
};

class Autosave : public QObject {
    Q_OBJECT
public:
    enum Part { MemoryBox = 1, InputBox = 2 };
    using Job = std::function<void()>; // runs on the worker; throws when the save fails
    // Called on the GUI thread with the changed parts (a mask of Part); yields the job that
    // writes their snapshot. May throw: the save then counts as failed.
    using TakeSnapshot = std::function<Job(int parts)>;

    Autosave(QObject *parent, TakeSnapshot takeSnapshot, AutosaveTiming timing = {});
    ~Autosave() override;

    void changed(Part part);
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

    void due();
    void start();
    void finish();
    void record(bool saved, int parts);

    TakeSnapshot takeSnapshot_;
    PartTimers timers_[2];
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
