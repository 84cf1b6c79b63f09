/*
 * Shows a modal message box and translates between the program's answers and Qt's buttons in both
 * directions. A replacement answer, when set, is asked before a widget is made, so the dialog code
 * is then skipped entirely.
 */
#include "platform/desktop/message_box.h"

#include "platform/product.h"

#include <QApplication>
#include <QMessageBox>

namespace tormel {

namespace {

std::function<MessageAnswer(const MessageBoxRequest &)> &seam()
{
    static std::function<MessageAnswer(const MessageBoxRequest &)> answer;
    return answer;
}

QMessageBox::StandardButton toButton(MessageAnswer answer)
{
    switch (answer) {
    case MessageAnswer::Yes: return QMessageBox::Yes;
    case MessageAnswer::No: return QMessageBox::No;
    case MessageAnswer::Ok: break;
    }
    return QMessageBox::Ok;
}

} // namespace

void setMessageBoxSeam(std::function<MessageAnswer(const MessageBoxRequest &)> answer)
{
    seam() = std::move(answer);
}

MessageAnswer showMessageBox(const MessageBoxRequest &request)
{
    if (seam())
        return seam()(request);

    // The text is converted by its size, not up to a terminating zero, and its CR LF pairs become
    // the single line feeds Qt breaks lines at. Without an active window the box simply has no
    // parent.
    QMessageBox box(request.icon == MessageIcon::Error ? QMessageBox::Critical : QMessageBox::Information,
                    productTitle(),
                    QString::fromUtf8(request.text.data(), qsizetype(request.text.size()))
                        .replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                    request.buttons == MessageButtons::YesNo ? (QMessageBox::Yes | QMessageBox::No)
                                                             : QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setWindowModality(Qt::ApplicationModal);
    // The default must be a button the box has; with Ok on a Yes/No box, Qt picks the default
    // itself.
    box.setDefaultButton(toButton(request.defaultAnswer));
    switch (box.exec()) {
    case QMessageBox::Yes: return MessageAnswer::Yes;
    case QMessageBox::No: return MessageAnswer::No;
    // A result that is neither button counts as No to a question, so only a real Yes agrees.
    default: return request.buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
    }
}

} // namespace tormel
