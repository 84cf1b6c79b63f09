#include "platform/journal/autosave.h"

#include <QTimer>

#include <exception>

namespace tormel {

namespace {

QTimer *singleShotTimer(QObject *parent, std::chrono::milliseconds interval)
{
    auto *timer = new QTimer(parent);
    timer->setSingleShot(true);
    timer->setInterval(interval);
    return timer;
}

} // namespace

Autosave::Autosave(QObject *parent, TakeSnapshot takeSnapshot, AutosaveTiming timing)
    : QObject(parent), takeSnapshot_(std::move(takeSnapshot)), timing_(timing), retry_(singleShotTimer(this, timing.retry))
{
    for (int n = 0; n < 3; ++n) {
        const bool journal = n == 2;
        PartTimers &timers = timers_[n];
        timers = {singleShotTimer(this, journal ? timing.idle : timing.quiet),
                  singleShotTimer(this, journal ? timing.rewriteLongest : timing.longest)};
        connect(timers.quiet, &QTimer::timeout, this, [this, journal] { due(journal); });
        connect(timers.longest, &QTimer::timeout, this, [this, journal] { due(journal); });
    }
    connect(retry_, &QTimer::timeout, this, [this] { due(true); });
}

Autosave::PartTimers &Autosave::timersOf(Part part)
{
    return timers_[part == MemoryBox ? 0 : part == InputBox ? 1 : 2];
}

void Autosave::rewriteTook(std::chrono::milliseconds cost)
{
    timersOf(Journal).quiet->setInterval(std::max(timing_.idle, cost * 10));
}

Autosave::~Autosave()
{
    if (worker_.joinable())
        worker_.join();
}

void Autosave::changed(Part part)
{
    PartTimers &timers = timersOf(part);
    changed_ |= part;
    // A later note must not push back the save of an earlier one: while notes keep coming
    // less than a quiet period apart, each would otherwise wait for the longest period.
    if (part != MemoryBox || !timers.quiet->isActive())
        timers.quiet->start();
    if (!timers.longest->isActive())
        timers.longest->start();
    // Any change pushes the rewrite back, while one is owed.
    PartTimers &rewrite = timersOf(Journal);
    if (part != Journal && (changed_ & Journal))
        rewrite.quiet->start();
}

void Autosave::due(bool journal)
{
    journalDue_ = journalDue_ || journal;
    if (running_) {
        dueWhileRunning_ = true;
        return;
    }
    start();
}

void Autosave::start()
{
    // The log takes every change; the journal is written only when its own time came.
    const int parts = changed_ & (MemoryBox | InputBox | (journalDue_ ? Journal : 0));
    journalDue_ = false;
    if (parts == 0)
        return;
    forgetParts(parts);
    Job job;
    try {
        job = takeSnapshot_(parts);
        worker_ = std::thread([this, job = std::move(job)] {
            bool succeeded = true;
            try {
                job();
            } catch (...) {
                succeeded = false;
            }
            {
                const std::lock_guard lock(resultMutex_);
                workerSucceeded_ = succeeded;
            }
            QMetaObject::invokeMethod(this, &Autosave::finish, Qt::QueuedConnection);
        });
    } catch (...) {
        // No snapshot, or no thread for it (a process limit, no memory): a failed save like
        // any other, retried later, and the draft stays as it was.
        record(false, parts);
        return;
    }
    running_ = true;
    runningParts_ = parts;
}

// Runs on the GUI thread once the worker is done, or earlier from waitForRunningSave.
void Autosave::finish()
{
    if (!running_)
        return;
    worker_.join();
    running_ = false;
    bool succeeded;
    {
        const std::lock_guard lock(resultMutex_);
        succeeded = workerSucceeded_;
    }
    record(succeeded, runningParts_);
    if (dueWhileRunning_) {
        dueWhileRunning_ = false;
        QTimer::singleShot(0, this, [this] { due(false); });
    }
}

void Autosave::record(bool saved, int parts)
{
    if (!saved) {
        // What did not reach the disk is written again with the next save.
        changed_ |= parts;
        retry_->start();
    }
    // Saved: the journal is whole again only once the rewrite it lacked went through.
    const bool nowFailing = !saved || (failing_ && (changed_ & Journal) && !(parts & Journal));
    if (nowFailing != failing_) {
        failing_ = nowFailing;
        emit savedStateChanged(!nowFailing);
    }
}

void Autosave::waitForRunningSave()
{
    if (running_)
        finish();
}

bool Autosave::saveNow()
{
    waitForRunningSave();
    if (changed_ == 0)
        return true;
    const int parts = changed_;
    forgetParts(parts);
    journalDue_ = false;
    bool saved = true;
    try {
        takeSnapshot_(parts)();
    } catch (...) {
        saved = false;
    }
    record(saved, parts);
    return saved;
}

void Autosave::forgetChanges()
{
    forgetParts(MemoryBox | InputBox | Journal);
    journalDue_ = false;
}

void Autosave::forgetParts(int parts)
{
    changed_ &= ~parts;
    for (const Part part : {MemoryBox, InputBox, Journal}) {
        if (parts & part) {
            timersOf(part).quiet->stop();
            timersOf(part).longest->stop();
        }
    }
    if (changed_ == 0)
        retry_->stop();
}

} // namespace tormel
