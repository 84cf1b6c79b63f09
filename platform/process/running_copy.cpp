#include "platform/process/running_copy.h"

#include "platform/process/entry_requests.h"
#include "platform/process/instance_lock.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tormel {

// A socket's name, in the file system or in the abstract namespace, which has no folder to
// keep other users out: there the peer's user is all that counts, on both ends.
struct CopyAddress {
    QString name;
    bool abstract = false;
};

namespace {

// A later start waits this long for a connection, and for each answer: the copy says "wait"
// every second while it holds a request, from its event loop, so only a copy that is stopped
// or hung stays silent this long.
constexpr int answerMilliseconds = 5000;
constexpr int waitingMilliseconds = 1000;
// A copy still starting, whose lock is already taken, listens within this.
constexpr int startingMilliseconds = 5000;
// The running copy drops a connection that sends no whole request in this time.
constexpr int requestMilliseconds = 2000;
// A request is a path and its NUL; a longer one is no request of ours.
constexpr qsizetype requestLimit = 64 * 1024;
constexpr int retryMilliseconds = 200;
constexpr const char *requestReadProperty = "tormelRequestRead";

// Beside the lock, in a folder only this user may enter, or nowhere.
CopyAddress perUserAddress()
{
    const std::string folder = privateInstanceFolder();
    return {folder.empty() ? QString() : QFile::decodeName(QByteArray::fromStdString(folder + "/tormel.socket"))};
}

// Every copy on one journal folder finds the same name, whatever its runtime folder.
CopyAddress journalAddress(const std::string &folderKey)
{
    if (folderKey.empty())
        return {};
    return {QString::fromStdString("tormel-" + std::to_string(geteuid()) + "-" + folderKey), true};
}

bool peerIsThisUser(qintptr descriptor)
{
    ucred peer {};
    socklen_t size = sizeof peer;
    return getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == geteuid();
}

enum class Reach { None, Stranger, Copy };

Reach reach(QLocalSocket &socket, const CopyAddress &address, int milliseconds)
{
    if (address.name.isEmpty())
        return Reach::None;
    if (address.abstract)
        socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    socket.connectToServer(address.name);
    if (!socket.waitForConnected(milliseconds))
        return Reach::None;
    // The listener's user, as it was when it listened: a name taken first by someone else
    // gets nothing of ours.
    return peerIsThisUser(socket.socketDescriptor()) ? Reach::Copy : Reach::Stranger;
}

// The copy's last word on the request, or NoAnswer when it fell silent or went away.
HandOver answerOf(QLocalSocket &socket)
{
    while (socket.waitForReadyRead(answerMilliseconds) || socket.canReadLine()) {
        while (socket.canReadLine()) {
            const QByteArray line = socket.readLine().trimmed();
            if (line == "taken")
                return HandOver::Taken;
            if (line == "closing")
                return HandOver::Closing;
            // "wait", or a word of a later version: the copy is alive.
        }
    }
    return HandOver::NoAnswer;
}

HandOver handOverTo(const CopyAddress &address, const std::string &file)
{
    // Joined to this start's current folder as it is: folding ".." by spelling could name
    // another file where a link is on the way. Without a current folder a relative name names
    // nothing, and must not name the same name in the copy's folder.
    std::error_code error;
    const std::filesystem::path absolute = file.empty() ? std::filesystem::path() : std::filesystem::absolute(file, error);
    if (error || (!file.empty() && !absolute.is_absolute()))
        return HandOver::NoAbsolutePath;
    QLocalSocket socket;
    if (const Reach reached = reach(socket, address, answerMilliseconds); reached != Reach::Copy)
        return reached == Reach::Stranger ? HandOver::Stranger : HandOver::NotReached;
    const std::string request = absolute.string() + '\0';
    socket.write(request.data(), qint64(request.size()));
    const HandOver answer = answerOf(socket);
    socket.abort();
    return answer;
}

bool peerGaveUp(QLocalSocket &socket)
{
    if (socket.state() != QLocalSocket::ConnectedState)
        return true;
    pollfd descriptor {int(socket.socketDescriptor()), POLLRDHUP, 0};
    return poll(&descriptor, 1, 0) > 0 && (descriptor.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

void answer(QLocalSocket &socket, const char *word)
{
    socket.write(word);
    socket.flush();
    socket.disconnectFromServer();
}

HandOver handOverWithin(const CopyAddress &address, const std::string &file, int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    for (;;) {
        const HandOver outcome = handOverTo(address, file);
        if (outcome != HandOver::NotReached || deadline.hasExpired())
            return outcome;
        QThread::msleep(retryMilliseconds);
    }
}

} // namespace

bool connectToJournalsCopy(QLocalSocket &socket, const std::string &folderKey, int milliseconds)
{
    return reach(socket, journalAddress(folderKey), milliseconds) == Reach::Copy;
}

HandOver handOverToRunningCopy(const std::string &file)
{
    // The lock is taken a moment before the socket listens.
    return handOverWithin(perUserAddress(), file, startingMilliseconds);
}

HandOver handOverToJournalsCopy(const std::string &folderKey, const std::string &file)
{
    return handOverWithin(journalAddress(folderKey), file, 0);
}

RunningCopyListener::RunningCopyListener(QObject *parent)
    : QObject(parent), retry_(new QTimer(this)), waiting_(new QTimer(this)), entries_(new EntryRequests(this))
{
    retry_->setSingleShot(true);
    retry_->setInterval(retryMilliseconds);
    connect(retry_, &QTimer::timeout, this, &RunningCopyListener::deliver);
    waiting_->setInterval(waitingMilliseconds);
    connect(waiting_, &QTimer::timeout, this, &RunningCopyListener::sayWaiting);
}

RunningCopyListener::~RunningCopyListener()
{
    for (const Request &request : requests_) {
        if (!request.socket)
            continue;
        request.socket->write("closing\n");
        request.socket->waitForBytesWritten(retryMilliseconds);
    }
}

bool RunningCopyListener::listen()
{
    return listenOn(perUserAddress());
}

bool RunningCopyListener::listenForJournal(const std::string &folderKey)
{
    return listenOn(journalAddress(folderKey));
}

bool RunningCopyListener::listenOn(const CopyAddress &address)
{
    if (address.name.isEmpty())
        return true;
    auto *server = new QLocalServer(this);
    connect(server, &QLocalServer::newConnection, this, [this, server] { accept(server); });
    if (address.abstract)
        server->setSocketOptions(QLocalServer::AbstractNamespaceOption);
    else
        // Only the holder of the lock gets here: a socket left at this name is a dead copy's.
        QLocalServer::removeServer(address.name);
    if (server->listen(address.name))
        return true;
    failures_.push_back("tormel: later starts cannot reach this copy at " + std::string(address.abstract ? "@" : "")
                        + address.name.toStdString() + ": " + server->errorString().toStdString() + "\n");
    delete server;
    return false;
}

void RunningCopyListener::reportFailures()
{
    for (const std::string &failure : failures_)
        std::fputs(failure.c_str(), stderr);
    failures_.clear();
}

void RunningCopyListener::setReceiver(std::function<bool()> open, std::function<void(const std::string &)> take)
{
    open_ = std::move(open);
    take_ = std::move(take);
    deliver();
}

void RunningCopyListener::accept(QLocalServer *server)
{
    while (QLocalSocket *socket = server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsThisUser(socket->socketDescriptor())) {
            socket->abort();
            continue;
        }
        QTimer::singleShot(requestMilliseconds, socket, [socket] {
            if (!isEntryRequest(*socket) && !socket->property(requestReadProperty).toBool())
                socket->abort();
        });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        read(socket);
    }
}

void RunningCopyListener::read(QLocalSocket *socket)
{
    if (socket->property(requestReadProperty).toBool())
        return;
    if (isEntryRequest(*socket)) {
        disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
        entries_->take(socket);
        return;
    }
    const QByteArray received = socket->peek(requestLimit + 1);
    const qsizetype end = received.indexOf('\0');
    if (end < 0) {
        if (received.size() > requestLimit)
            socket->abort();
        return;
    }
    socket->read(end + 1);
    socket->setProperty(requestReadProperty, true);
    requests_.push_back({socket, std::string(received.constData(), std::size_t(end))});
    deliver();
    if (!requests_.empty()) {
        socket->write("wait\n");
        socket->flush();
        waiting_->start();
    }
}

void RunningCopyListener::sayWaiting()
{
    if (requests_.empty()) {
        waiting_->stop();
        return;
    }
    for (const Request &request : requests_) {
        if (request.socket) {
            request.socket->write("wait\n");
            request.socket->flush();
        }
    }
}

void RunningCopyListener::deliver()
{
    if (!take_ || QApplication::activeModalWidget()) {
        if (!requests_.empty())
            retry_->start();
        return;
    }
    while (!requests_.empty()) {
        const Request request = std::move(requests_.front());
        requests_.pop_front();
        // A start that gave up has said the file was not handed over: it must not come in.
        if (!request.socket || peerGaveUp(*request.socket))
            continue;
        if (!open_()) {
            answer(*request.socket, "closing\n");
            continue;
        }
        // Said before the file is loaded, which may take long or show a message of its own.
        answer(*request.socket, "taken\n");
        take_(request.file);
    }
}

} // namespace tormel
