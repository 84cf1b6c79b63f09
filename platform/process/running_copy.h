#pragma once
// A later start talks to the running copy through a local socket in the folder of the
// instance lock, or, when it was given another runtime folder, through a name of the journal's
// folder: it asks the copy to come to the front and hands over the file it was given. Both
// ends accept only a peer of the same user, checked before anything is sent. The copy answers
// every request: "wait" lines while it cannot take it yet (its start-up, a message of its
// close), then "taken", or "closing" when it took nothing more in. A later start gives up on a
// copy that stays silent for a few seconds, and the copy then drops what it was sent.
#include <QObject>
#include <QPointer>

#include <deque>
#include <functional>
#include <string>
#include <vector>

class QLocalServer;
class QLocalSocket;
class QTimer;

namespace tormel {

struct CopyAddress;
class EntryRequests;

enum class HandOver {
    Taken,
    // No copy listens there.
    NotReached,
    // The name is held by a process of another user: nothing was sent.
    Stranger,
    // A copy took the request and answered nothing in time.
    NoAnswer,
    Closing,
    // A relative name with the current folder gone: nothing was sent.
    NoAbsolutePath,
};

// In a later start, after it found the lock taken: asks the running copy to come to the
// front and, when file is not empty, to load it (a relative name is made absolute here, for
// the running copy's current folder is another). A copy that holds the lock but does not
// listen yet is given a few seconds to.
HandOver handOverToRunningCopy(const std::string &file);
// The same, in a start that found the journal's lock taken (see journal_lock.h): the copy is
// reached through the name of the journal's folder (see journal_lock_wait.h for the wait on
// a copy that is still starting).
HandOver handOverToJournalsCopy(const std::string &folderKey, const std::string &file);
// Connects socket to the copy on the journal's folder, a process of this user; false when none
// answers within the time given.
bool connectToJournalsCopy(QLocalSocket &socket, const std::string &folderKey, int milliseconds);

// In the running copy: answers later starts.
class RunningCopyListener : public QObject {
    Q_OBJECT
public:
    explicit RunningCopyListener(QObject *parent = nullptr);
    // Whatever is still waiting hears "closing".
    ~RunningCopyListener() override;

    // Starts listening; quietly does nothing when the lock's folder is not this user's alone.
    // False when the name could not be listened on (see reportFailures).
    bool listen();
    // Also answers later starts on the journal's folder (see journal_lock.h); nothing when the
    // key is empty. False when the name could not be listened on (another holds it).
    bool listenForJournal(const std::string &folderKey);

    // From now on requests are delivered: open says whether the window still takes them
    // (false once it closed), take gets the file named (empty: come to the front only). Until
    // then, and while a modal window of the program is open, they wait: a file is taken in
    // only where a drop could be.
    void setReceiver(std::function<bool()> open, std::function<void(const std::string &)> take);
    // Says on standard error by which names later starts cannot reach this copy: once it is
    // sure to run, not in a start that hands over after all.
    void reportFailures();
    // Notes handed over by `tormel --add` (see entry_requests.h).
    EntryRequests &entries() { return *entries_; }

private:
    struct Request {
        QPointer<QLocalSocket> socket;
        std::string file;
    };

    bool listenOn(const CopyAddress &address);
    void accept(QLocalServer *server);
    void read(QLocalSocket *socket);
    void deliver();
    void sayWaiting();

    QTimer *retry_ = nullptr;
    QTimer *waiting_ = nullptr;
    std::function<bool()> open_;
    std::function<void(const std::string &)> take_;
    std::deque<Request> requests_;
    std::vector<std::string> failures_;
    EntryRequests *entries_ = nullptr;
};

} // namespace tormel
