#pragma once
// `tormel --add` while a copy runs on the journal: the note goes through that copy, so that its
// memory box shows it and its next save cannot put an older journal over it. The request comes
// on the copy's journal socket (see running_copy.h, same user only): a byte 0x01, the input's
// size in decimal and a line feed, then the input's bytes. The copy answers with one line once
// the note is on disk, or why not.
#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QLocalSocket;
class QTimer;

namespace tormel {

enum class EntryOutcome { Added, TooLarge, NotSaved, Closing };

// What a later start learnt from the copy on the journal's folder: NotReached when none
// answered the connection (the lock's holder is no copy, or none runs), NoAnswer when one took
// the request and did not say in time what became of it.
enum class HandedEntry { NotReached, Added, TooLarge, NotSaved, Closing, NoAnswer };
HandedEntry handEntryToJournalsCopy(const std::string &folderKey, std::string_view input,
                                    std::chrono::milliseconds bound);

// Whether a connection to the running copy carries a note rather than a file to load.
bool isEntryRequest(QLocalSocket &socket);

// In the running copy: receives notes and files them through the handler, one at a time, once
// the window is ready for them (a handler given, no modal window open). A request whose sender
// has given up is dropped unread.
class EntryRequests : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<EntryOutcome(std::string_view input)>;

    explicit EntryRequests(QObject *parent = nullptr);

    void setHandler(Handler handler);
    // A connection whose first byte said it carries a note; read from here on.
    void take(QLocalSocket *socket);

private:
    class Receipt;

    void readFrom(Receipt *receipt);
    void deliver();

    Handler handler_;
    QTimer *retry_ = nullptr;
    std::vector<QPointer<Receipt>> receipts_;
};

} // namespace tormel
