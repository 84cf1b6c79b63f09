#pragma once
// How the journal follows the disk while the program runs, and how two machines' journals meet
// when a sync tool keeps a folder in step between them. Another version found on disk, or a
// conflict copy the sync tool left beside the journal, is merged with the memory box against
// the ancestor (see machine_copies.h): entries on both sides are all kept, newest first, and
// the caret, the selection and the view stay on the text the user was looking at. A journal
// that is missing for a moment is waited for, never taken as empty. What came in is said in
// the caption; nothing interrupts the typing.
//
// Everything here runs on the GUI thread.
#include "core/files/file_identity.h"
#include "core/journal/journal_merge.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <string>

namespace tormel {

class MemoryFile;
class TextBox;

class JournalFollower : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        // Before the journal is read: the running save must be over.
        std::function<void()> waitForSave;
        // The memory box holds what the journal on disk lacks: its save is due.
        std::function<void()> saveDue;
        // The memory box holds exactly the journal on disk: its save is not due.
        std::function<void()> inStep;
        // The user changed the memory box since it last held a version read from the disk.
        std::function<bool()> boxHasOwnChanges;
        // What came in, for the caption.
        std::function<void(const QString &)> notice;
    };

    JournalFollower(QObject *parent, TextBox &memoryBox, MemoryFile &file, std::string stateFolder, Hooks hooks);

    // After the start's load, which held the whole journal: the notes this machine wrote that
    // the journal lost meanwhile come back, conflict copies are folded in, and from now on the
    // journal is followed. A journal not held in full is never followed (it is kept aside).
    void started(bool loadedInFull);
    // The disk now: another version taken in or merged, conflict copies folded in. False when
    // the journal on disk is another version that could not be taken in (yet).
    bool catchUp();
    bool following() const { return following_; }

private:
    std::string ancestorPath() const;
    std::optional<std::string> ancestor() const;
    void keepAncestor(std::string_view bytes);
    // The merge into the box; one that is the journal on disk needs no save.
    void apply(const JournalMerge &merge, bool sameAsTheDisk);
    void foldConflictCopies();
    void tell(const JournalMerge &merge, bool restored);

    TextBox &memoryBox_;
    MemoryFile &file_;
    std::string stateFolder_;
    Hooks hooks_;
    bool following_ = false;
};

} // namespace tormel
