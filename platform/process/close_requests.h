#pragma once
// Requests to close while the close itself runs. The close writes everything before it says
// anything; a close request or a signal (the session ending, a service manager) during its
// messages closes the open one and skips the rest. A signal at any other time cancels any open
// dialog, then closes the window like any other request.
#include "core/journal/close_sequence.h"

#include <functional>
#include <vector>

class QCloseEvent;
class QWidget;

namespace tormel {

class CloseRequests {
public:
    explicit CloseRequests(QWidget &window) : window_(window) {}

    // The window's close event: runs the close, which says whether the window may close.
    void closeEvent(QCloseEvent &event, const std::function<bool()> &close);
    // SIGTERM, SIGHUP, SIGINT.
    void shutdownSignal();
    // The close's messages, one after the other, unless a request came to skip them.
    void showMessages(const std::vector<CloseMessage> &messages);

    // True once a close went through: a close requested before the window was first shown
    // (a signal during the start-up's error report) must not be followed by showing it.
    bool hasClosed() const { return closed_; }

private:
    void finishWithoutMessages();

    QWidget &window_;
    bool inClose_ = false;
    bool skipMessages_ = false;
    bool closed_ = false;
};

} // namespace tormel
