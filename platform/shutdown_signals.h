#pragma once
// SIGTERM and SIGHUP (the session ending, a service manager stopping us) become a call on
// the GUI thread, so the shutdown runs through the event loop and never inside a signal handler.
#include <functional>

class QObject;

namespace tormel {

void onShutdownSignal(QObject *context, std::function<void()> handler);

} // namespace tormel
