#pragma once
// What a close writes, in which order, and what it says when a step fails. The window supplies
// the steps (its boxes, its settings, the desktop's document opener); every write of the
// sequence comes before any of its messages, so a message left open (a log-off, a kill)
// costs nothing.
#include "core/locations/journal_paths.h"
#include "core/journal/memory_file.h"

#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace tormel {

struct CloseMessage {
    enum Kind { Information, Error };
    Kind kind;
    std::string text;

    bool operator==(const CloseMessage &) const = default;
};

struct CloseOutcome {
    std::vector<CloseMessage> messages; // shown in this order, after every write
    std::exception_ptr failure;         // set: the close is abandoned with it, after the messages
};

// The window's side of the close: its input box, its settings, the document it opens.
class CloseSteps {
public:
    virtual ~CloseSteps() = default;
    // The input box becomes an entry at the top of the memory box. Throws EInvalidOperation
    // when the memory box cannot take it, std::bad_alloc when memory ran out; the input box
    // is then as it was.
    virtual void appendInput() = 0;
    // The input box's text, valid until the box changes.
    virtual std::string_view inputText() = 0;
    virtual void clearInput() = 0;
    // Throws EIniFileException.
    virtual void writeSettings(const std::string &path) = 0;
    virtual void openTroubleDocument() = 0;
};

// The journal's side: the same saves that run while the program runs.
class JournalCloseSteps {
public:
    virtual ~JournalCloseSteps() = default;
    virtual MemoryFile &file() = 0;
    // Everything the boxes hold, written the one way the journal is written (its change log,
    // then the whole journal); onKept hears of what was moved aside. Throws EFCreateError
    // when the journal cannot be written, EWriteError when the disk fills up.
    virtual void saveEverything(const MemoryFile::KeptNotice &onKept) = 0;
    // The memory box into another file (the fallback). Throws EFCreateError, EWriteError.
    virtual std::optional<FileIdentity> writeMemoryBox(const std::string &path) = 0;
    // The files on disk hold everything: the running saves have nothing left to write.
    virtual void forgetUnsavedChanges() = 0;
    // Whatever changed, written now; a failure shows where the running saves show theirs.
    // True when it all reached the disk.
    virtual bool saveNow() = 0;
};

// The close: the input appended (or, when the memory box is full, kept in a file of its own),
// the journal saved (or the memory box put in the fallback), the settings written (or their
// fallback). `unannounced` are files a running save kept aside and has not named yet: they are
// named first. Whatever fails, every file the close moved aside or wrote is named in a message.
CloseOutcome runClose(CloseSteps &steps, JournalCloseSteps &journal, std::vector<KeptAside> unannounced);

// A checkpoint of the session: the journal and the settings on disk, and nothing else; the
// session may go on, so the input stays where it is and nothing is said. A settings file that
// cannot be written waits for the close, which reports it.
void runCheckpoint(CloseSteps &steps, JournalCloseSteps &journal, const JournalPaths &paths);

} // namespace tormel
