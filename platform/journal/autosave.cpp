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
    : QObject(parent), takeSnapshot_(std::move(takeSnapshot)), retry_(singleShotTimer(this, timing.retry))
{
    for (PartTimers &timers : timers_) {
        timers = {singleShotTimer(this, timing.quiet), singleShotTimer(this, timing.longest)};
        connect(timers.quiet, &QTimer::timeout, this, &Autosave::due);
        connect(timers.longest, &QTimer::timeout, this, &Autosave::due);
    }
    connect(retry_, &QTimer::timeout, this, &Autosave::due);
}

Autosave::~Autosave()
{
    if (worker_.joinable())
        worker_.join();
}

void Autosave::changed(Part part)
{
    PartTimers &timers = timers_[part == MemoryBox ? 0 : 1];
    changed_ |= part;
    // A later note must not push back the save of an earlier one: while notes keep coming
    // less than a quiet period apart, each would otherwise wait for the longest period.
    if (part == InputBox || !timers.quiet->isActive())
        timers.quiet->start();
    if (!timers.longest->isActive())
        timers.longest->start();
}

void Autosave::due()
{
    if (running_) {
        dueWhileRunning_ = true;
        return;
    }
    start();
}

void Autosave::start()
{
    if (changed_ == 0)
        return;
    const int parts = changed_;
    forgetChanges();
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
        QTimer::singleShot(0, this, &Autosave::due);
    }
}

void Autosave::record(bool saved, int parts)
{
    if (!saved) {
        // What did not reach the disk is written again with the next save.
        changed_ |= parts;
        retry_->start();
    }
    if (saved == failing_) {
        failing_ = !saved;
        emit savedStateChanged(saved);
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
    forgetChanges();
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
    changed_ = 0;
    for (const PartTimers &timers : timers_) {
        timers.quiet->stop();
        timers.longest->stop();
    }
    retry_->stop();
}

} // namespace tormel
