#include "platform/process/running_copy.h"

#include "platform/process/entry_requests.h"
#include "platform/process/instance_lock.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <filesystem>
#include <system_error>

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

// A later start gives up after this; a stopped copy must not hold it up.
constexpr int handOverMilliseconds = 500;
// The running copy drops a connection that sends no whole request in this time.
constexpr int requestMilliseconds = 2000;
// A request is a path and its NUL; a longer one is no request of ours.
constexpr qsizetype requestLimit = 64 * 1024;
constexpr int retryMilliseconds = 200;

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

bool connectTo(QLocalSocket &socket, const CopyAddress &address, int milliseconds)
{
    if (address.name.isEmpty())
        return false;
    if (address.abstract)
        socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    socket.connectToServer(address.name);
    return socket.waitForConnected(milliseconds) && peerIsThisUser(socket.socketDescriptor());
}

bool handOverTo(const CopyAddress &address, const std::string &file)
{
    const QDeadlineTimer deadline(handOverMilliseconds);
    QLocalSocket socket;
    if (!connectTo(socket, address, int(deadline.remainingTime())))
        return false;
    // Joined to this start's current folder as it is: folding ".." by spelling could name
    // another file where a link is on the way.
    std::error_code error;
    const std::filesystem::path absolute = file.empty() ? std::filesystem::path() : std::filesystem::absolute(file, error);
    const std::string request = (error ? file : absolute.string()) + '\0';
    socket.write(request.data(), qint64(request.size()));
    while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(int(deadline.remainingTime()))) {
    }
    socket.disconnectFromServer();
    return true;
}

} // namespace

void handOverToRunningCopy(const std::string &file)
{
    handOverTo(perUserAddress(), file);
}

bool handOverToJournalsCopy(const std::string &folderKey, const std::string &file)
{
    return handOverTo(journalAddress(folderKey), file);
}

bool connectToJournalsCopy(QLocalSocket &socket, const std::string &folderKey, int milliseconds)
{
    return connectTo(socket, journalAddress(folderKey), milliseconds);
}

RunningCopyListener::RunningCopyListener(QObject *parent)
    : QObject(parent), retry_(new QTimer(this)), entries_(new EntryRequests(this))
{
    retry_->setSingleShot(true);
    retry_->setInterval(retryMilliseconds);
    connect(retry_, &QTimer::timeout, this, &RunningCopyListener::deliverFiles);
}

void RunningCopyListener::listen()
{
    listenOn(perUserAddress());
}

void RunningCopyListener::listenForJournal(const std::string &folderKey)
{
    listenOn(journalAddress(folderKey));
}

void RunningCopyListener::listenOn(const CopyAddress &address)
{
    if (address.name.isEmpty())
        return;
    auto *server = new QLocalServer(this);
    connect(server, &QLocalServer::newConnection, this, [this, server] { accept(server); });
    if (address.abstract)
        server->setSocketOptions(QLocalServer::AbstractNamespaceOption);
    else
        // Only the holder of the lock gets here: a socket left at this name is a dead copy's.
        QLocalServer::removeServer(address.name);
    server->listen(address.name);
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
            if (!isEntryRequest(*socket))
                socket->abort();
        });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        read(socket);
    }
}

void RunningCopyListener::read(QLocalSocket *socket)
{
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
    socket->abort();
    emit frontRequested();
    if (end > 0) {
        files_.emplace_back(received.constData(), std::size_t(end));
        deliverFiles();
    }
}

void RunningCopyListener::deliverFiles()
{
    if (QApplication::activeModalWidget()) {
        retry_->start();
        return;
    }
    while (!files_.empty()) {
        const std::string file = std::move(files_.front());
        files_.pop_front();
        emit fileHandedOver(file);
    }
}

} // namespace tormel
