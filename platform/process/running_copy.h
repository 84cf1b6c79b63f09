#pragma once
// A later start talks to the running copy through a local socket in the folder of the
// instance lock, or, when it was given another runtime folder, through a name of the journal's
// folder: it asks the copy to come to the front and hands over the file it was given. Both
// ends accept only a peer of the same user, and a later start never waits long for a copy
// that does not answer (stopped, or busy in a dialog).
#include <QObject>

#include <deque>
#include <string>

class QLocalServer;
class QLocalSocket;
class QTimer;

namespace tormel {

struct CopyAddress;
class EntryRequests;

// In a later start, after it found the lock taken: asks the running copy to come to the
// front and, when file is not empty, to load it (a relative name is made absolute here, for
// the running copy's current folder is another). Never reports anything.
void handOverToRunningCopy(const std::string &file);
// The same, in a start that found the journal's lock taken (see journal_lock.h): the copy is
// reached through the name of the journal's folder. False when no copy answered there.
bool handOverToJournalsCopy(const std::string &folderKey, const std::string &file);
// Connects socket to the copy on the journal's folder, a process of this user; false when none
// answers within the time given.
bool connectToJournalsCopy(QLocalSocket &socket, const std::string &folderKey, int milliseconds);

// In the running copy: answers later starts.
class RunningCopyListener : public QObject {
    Q_OBJECT
public:
    explicit RunningCopyListener(QObject *parent = nullptr);

    // Starts listening; quietly does nothing when the lock's folder is not this user's alone.
    void listen();
    // Also answers later starts on the journal's folder (see journal_lock.h); nothing when the
    // key is empty.
    void listenForJournal(const std::string &folderKey);
    // Notes handed over by `tormel --add` (see entry_requests.h).
    EntryRequests &entries() { return *entries_; }

signals:
    // A later start asked the copy to come to the front.
    void frontRequested();
    // The file it named, once no modal window of the program is open: a file is taken in
    // only where a drop could be.
    void fileHandedOver(const std::string &file);

private:
    void listenOn(const CopyAddress &address);
    void accept(QLocalServer *server);
    void read(QLocalSocket *socket);
    void deliverFiles();

    QTimer *retry_ = nullptr;
    std::deque<std::string> files_;
    EntryRequests *entries_ = nullptr;
};

} // namespace tormel
