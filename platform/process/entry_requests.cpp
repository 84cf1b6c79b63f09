/*
 * Carries a note from a starting process to the copy that already runs, and brings back a one-line
 * answer. The sending side blocks, writing header and input and then waiting for the answer until
 * its deadline. The receiving side runs from the event loop: a taken socket gets a receipt that
 * collects its bytes, and a complete receipt stays in a list until the handler may run.
 */
#include "platform/process/entry_requests.h"

#include "platform/boxes/text_box.h"
#include "platform/process/running_copy.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QTimer>

#include <charconv>

namespace tormel {

namespace {

constexpr char marker = '\x01';
const char *const entryProperty = "tormelEntry";
// The header is the marker, at most 20 digits and the line feed.
constexpr qsizetype headerLimit = 22;
// No note is larger than a box takes; a sender that claims more is no copy of ours.
constexpr qint64 sizeLimit = TextBox::defaultCapacity;
// A sender that stops sending for this long has gone.
constexpr int idleMilliseconds = 2000;
constexpr int retryMilliseconds = 200;
constexpr int connectMilliseconds = 500;

// Both ends take the texts from here, so the sender's comparison matches what the copy wrote.
const char *answerOf(EntryOutcome outcome)
{
    switch (outcome) {
    case EntryOutcome::Added: return "added\n";
    case EntryOutcome::TooLarge: return "too-large\n";
    case EntryOutcome::NotSaved: return "not-saved\n";
    case EntryOutcome::Closing: return "closing\n";
    }
    return "\n";
}

// Compares the whole answer with its line feed, so one that is empty or cut short counts as
// NoAnswer.
HandedEntry handedEntryOf(const QByteArray &answer)
{
    if (answer == answerOf(EntryOutcome::Added))
        return HandedEntry::Added;
    if (answer == answerOf(EntryOutcome::TooLarge))
        return HandedEntry::TooLarge;
    if (answer == answerOf(EntryOutcome::NotSaved))
        return HandedEntry::NotSaved;
    if (answer == answerOf(EntryOutcome::Closing))
        return HandedEntry::Closing;
    return HandedEntry::NoAnswer;
}

} // namespace

HandedEntry handEntryToJournalsCopy(const std::string &folderKey, std::string_view input,
                                    std::chrono::milliseconds bound)
{
    QLocalSocket socket;
    if (!connectToJournalsCopy(socket, folderKey, connectMilliseconds))
        return HandedEntry::NotReached;
    const QDeadlineTimer deadline(bound);
    const std::string header = marker + std::to_string(input.size()) + '\n';
    socket.write(header.data(), qint64(header.size()));
    socket.write(input.data(), qint64(input.size()));
    while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(int(deadline.remainingTime()))) {
    }
    QByteArray answer;
    while (!answer.endsWith('\n') && socket.waitForReadyRead(int(deadline.remainingTime())))
        answer += socket.readAll();
    answer += socket.readAll();
    return handedEntryOf(answer);
}

bool isEntryRequest(QLocalSocket &socket)
{
    // Reading the header removes the marker, so the property set in take() keeps the answer true
    // afterwards.
    return socket.property(entryProperty).toBool() || socket.peek(1) == QByteArray(1, marker);
}

// One request as it arrives: the header, then the input.
class EntryRequests::Receipt : public QObject {
public:
    // The socket owns the receipt: once it is deleted, the pointer in receipts_ turns null and
    // deliver() drops it.
    explicit Receipt(QLocalSocket *socket) : QObject(socket), socket_(socket), idle_(new QTimer(this))
    {
        idle_->setSingleShot(true);
        idle_->setInterval(idleMilliseconds);
        connect(idle_, &QTimer::timeout, socket, &QLocalSocket::abort);
        idle_->start();
    }

    QLocalSocket *socket() const { return socket_; }
    // -1 means no header yet; 0 is a valid size, complete as soon as the header is read.
    bool complete() const { return expected_ >= 0 && qint64(bytes_.size()) == expected_; }
    std::string_view input() const { return bytes_; }

    // Whatever has come; false when the request is no request of ours.
    bool read()
    {
        idle_->start();
        if (expected_ < 0) {
            const QByteArray head = socket_->peek(headerLimit);
            const qsizetype end = head.indexOf('\n');
            // Without a line feed, 21 bytes may still become a header, 22 can not.
            if (end < 0)
                return head.size() < headerLimit;
            const char *first = head.constData() + 1;
            const auto [last, error] = std::from_chars(first, head.constData() + end, expected_);
            if (error != std::errc() || last != head.constData() + end || first == last || expected_ > sizeLimit) {
                // The parse may already have stored a size over the limit; -1 keeps complete()
                // false.
                expected_ = -1;
                return false;
            }
            socket_->skip(end + 1);
            bytes_.reserve(std::size_t(expected_));
        }
        const qint64 wanted = expected_ - qint64(bytes_.size());
        const QByteArray piece = socket_->read(wanted);
        bytes_.append(piece.constData(), std::size_t(piece.size()));
        // A complete note may have to wait for a modal window to close, longer than the idle limit
        // allows.
        if (complete())
            idle_->stop();
        // Bytes left over exceed the announced size, and the caller then aborts the connection.
        return socket_->bytesAvailable() == 0;
    }

private:
    QLocalSocket *socket_;
    QTimer *idle_;
    qint64 expected_ = -1;
    std::string bytes_;
};

EntryRequests::EntryRequests(QObject *parent) : QObject(parent), retry_(new QTimer(this))
{
    retry_->setSingleShot(true);
    retry_->setInterval(retryMilliseconds);
    connect(retry_, &QTimer::timeout, this, &EntryRequests::deliver);
}

void EntryRequests::setHandler(Handler handler)
{
    handler_ = std::move(handler);
    deliver();
}

void EntryRequests::take(QLocalSocket *socket)
{
    socket->setProperty(entryProperty, true);
    auto *receipt = new Receipt(socket);
    receipts_.emplace_back(receipt);
    connect(socket, &QLocalSocket::readyRead, this, [this, receipt] { readFrom(receipt); });
    // Bytes that came before the connect raise no new signal, so they are read now.
    readFrom(receipt);
}

void EntryRequests::readFrom(Receipt *receipt)
{
    if (receipt->complete())
        return;
    if (!receipt->read()) {
        receipt->socket()->abort();
        return;
    }
    if (receipt->complete())
        deliver();
}

void EntryRequests::deliver()
{
    std::erase_if(receipts_, [](const QPointer<Receipt> &receipt) { return receipt.isNull(); });
    if (receipts_.empty())
        return;
    // A note is filed only where Ctrl+N could be.
    if (!handler_ || QApplication::activeModalWidget()) {
        // Nothing here signals the end of a modal window, so the list is tried again after 200 ms
        // while blocked.
        retry_->start();
        return;
    }
    for (auto it = receipts_.begin(); it != receipts_.end();) {
        Receipt *receipt = *it;
        if (!receipt->complete()) {
            ++it;
            continue;
        }
        QLocalSocket *socket = receipt->socket();
        // Leaves the list before the handler runs, so a note is filed once at most; the socket
        // still keeps the receipt alive.
        it = receipts_.erase(it);
        if (socket->state() != QLocalSocket::ConnectedState)
            continue;
        const char *answer = answerOf(handler_(receipt->input()));
        socket->write(answer);
        socket->flush();
        // Closes only after pending bytes are written, so the answer is not cut off.
        socket->disconnectFromServer();
    }
}

} // namespace tormel
