#include "platform/process/shutdown_signals.h"

#include <QSocketNotifier>

#include <csignal>
#include <cstdlib>
#include <utility>
#include <fcntl.h>
#include <unistd.h>

namespace tormel {

namespace {

int signalPipe[2] = {-1, -1};

void forwardSignal(int)
{
    const char byte = 1;
    // Only async-signal-safe work here; a full pipe already holds a pending request.
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

} // namespace

void onShutdownSignal(QObject *context, std::function<void()> handler)
{
    if (signalPipe[0] < 0 && ::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [handler = std::move(handler)] {
        char drained[64];
        while (::read(signalPipe[0], drained, sizeof drained) > 0) {
        }
        handler();
    });
    struct sigaction action {};
    action.sa_handler = forwardSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGHUP, SIGINT})
        sigaction(signal, &action, nullptr);
    // A write to a closed pipe (a terminal or a document opener gone) is a failed write to
    // answer where it happens, never the end of the program.
    std::signal(SIGPIPE, SIG_IGN);
}

namespace {

// At namespace scope, so it is built before main and outlives every function that atexit
// runs: a function-local static built after the registration would be destroyed first.
std::function<void()> exitSave;

void saveBeforeExit()
{
    if (const std::function<void()> save = std::exchange(exitSave, {}))
        save();
}

} // namespace

void onExitWithoutClose(std::function<void()> save)
{
    static const bool registered = std::atexit(saveBeforeExit) == 0;
    (void)registered;
    exitSave = std::move(save);
}

} // namespace tormel
