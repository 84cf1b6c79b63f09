#include "platform/process/close_requests.h"

#include "platform/desktop/message_box.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QTimer>
#include <QWidget>

namespace tormel {

namespace {

void rejectOpenDialogs()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<QDialog *>(window);
        if (dialog && dialog->isVisible())
            dialog->reject();
    }
}

} // namespace

void CloseRequests::closeEvent(QCloseEvent &event, const std::function<bool()> &close)
{
    // Qt keeps a second close of the closing window away; one that comes through anyway
    // finishes the close in progress.
    if (inClose_) {
        finishWithoutMessages();
        event.ignore();
        return;
    }
    inClose_ = true;
    skipMessages_ = false;
    const bool closing = close();
    inClose_ = false;
    closed_ = closing;
    closing ? event.accept() : event.ignore();
}

void CloseRequests::shutdownSignal()
{
    if (inClose_) {
        finishWithoutMessages();
        return;
    }
    rejectOpenDialogs();
    QTimer::singleShot(0, &window_, [this] { window_.close(); });
}

void CloseRequests::showMessages(const std::vector<CloseMessage> &messages)
{
    for (const CloseMessage &message : messages) {
        if (skipMessages_)
            return;
        showMessageBox({message.text,
                        message.kind == CloseMessage::Error ? MessageIcon::Error : MessageIcon::Information,
                        MessageButtons::Ok, MessageAnswer::Ok});
    }
}

// The close in progress has written everything: its open message goes, the rest are skipped.
void CloseRequests::finishWithoutMessages()
{
    skipMessages_ = true;
    rejectOpenDialogs();
}

} // namespace tormel
