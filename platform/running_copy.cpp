#include "platform/running_copy.h"

#include "platform/instance_lock.h"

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

namespace {

// A later start gives up after this; a stopped copy must not hold it up.
constexpr int handOverMilliseconds = 500;
// The running copy drops a connection that sends no whole request in this time.
constexpr int requestMilliseconds = 2000;
// A request is a path and its NUL; a longer one is no request of ours.
constexpr qsizetype requestLimit = 64 * 1024;
constexpr int retryMilliseconds = 200;

// Beside the lock, in a folder only this user may enter, or nowhere.
QString socketPath()
{
    const std::string folder = privateInstanceFolder();
    return folder.empty() ? QString() : QFile::decodeName(QByteArray::fromStdString(folder + "/tormel.socket"));
}

bool peerIsThisUser(qintptr descriptor)
{
    ucred peer {};
    socklen_t size = sizeof peer;
    return getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == geteuid();
}

} // namespace

void handOverToRunningCopy(const std::string &file)
{
    const QString path = socketPath();
    if (path.isEmpty())
        return;
    const QDeadlineTimer deadline(handOverMilliseconds);
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(int(deadline.remainingTime())) || !peerIsThisUser(socket.socketDescriptor()))
        return;
    // Joined to this start's current folder as it is: folding ".." by spelling could name
    // another file where a link is on the way.
    std::error_code error;
    const std::filesystem::path absolute = file.empty() ? std::filesystem::path() : std::filesystem::absolute(file, error);
    const std::string request = (error ? file : absolute.string()) + '\0';
    socket.write(request.data(), qint64(request.size()));
    while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(int(deadline.remainingTime()))) {
    }
    socket.disconnectFromServer();
}

RunningCopyListener::RunningCopyListener(QObject *parent)
    : QObject(parent), server_(new QLocalServer(this)), retry_(new QTimer(this))
{
    retry_->setSingleShot(true);
    retry_->setInterval(retryMilliseconds);
    connect(retry_, &QTimer::timeout, this, &RunningCopyListener::deliverFiles);
    connect(server_, &QLocalServer::newConnection, this, &RunningCopyListener::accept);
}

void RunningCopyListener::listen()
{
    const QString path = socketPath();
    if (path.isEmpty())
        return;
    // Only the holder of the lock gets here: a socket left at this name is a dead copy's.
    QLocalServer::removeServer(path);
    server_->listen(path);
}

void RunningCopyListener::accept()
{
    while (QLocalSocket *socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsThisUser(socket->socketDescriptor())) {
            socket->abort();
            continue;
        }
        QTimer::singleShot(requestMilliseconds, socket, [socket] { socket->abort(); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        read(socket);
    }
}

void RunningCopyListener::read(QLocalSocket *socket)
{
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
