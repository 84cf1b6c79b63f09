#pragma once
// SIGTERM, SIGHUP and SIGINT (the session ending, a service manager stopping us, Ctrl+C in
// the terminal) become a call on the GUI thread, so the shutdown runs through the event loop
// and never inside a signal handler. SIGPIPE is ignored.
#include <functional>

class QObject;

namespace tormel {

void onShutdownSignal(QObject *context, std::function<void()> handler);

// Runs the function when the process calls exit() without the window's close: Qt does so
// from its event loop when the display connection breaks ("The X11 connection broke").
// An empty function clears it.
void onExitWithoutClose(std::function<void()> save);

} // namespace tormel
