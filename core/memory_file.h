#pragma once
// The memory file's whole life beside the program: where it is, whether the memory box holds
// all of it, moving it aside when it does not, the fallback that must not take its place,
// its save, and the draft of the input box kept beside it. The window only shows messages.
#include "core/local_date_time.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tormel {

// The messages of the shutdown sequence when a companion file cannot be written.
extern const char *const memoryFileFailureMessage;
extern const char *const settingsFileFailureMessage;

// The information that a file the box did not hold in full was kept under another name.
std::string keptAsideMessage(const std::string &keptPath);
// The same for a draft that the input box could not take back.
std::string keptDraftMessage(const std::string &keptPath);

class MemoryFile {
public:
    using Clock = std::function<LocalDateTime()>;

    explicit MemoryFile(std::function<std::string()> programPath, Clock clock = currentLocalDateTime);

    void setClock(Clock clock) { clock_ = std::move(clock); }

    // Worked out afresh from the program's path each time: tormel.tmt and tormel.draft.
    std::string path() const;
    std::string draftPath() const;

    // The start-up's load: the box holds the whole file, or only the part before a NUL.
    void recordLoad(bool whole) { loadedInFull_ = whole; }
    // A load that failed: a file that exists is one the box does not hold.
    void recordFailedLoad();
    bool loadedInFull() const { return loadedInFull_; }

    // A file the box does not hold in full moves aside before anything takes its place:
    // renamed to "<path>.<yyyyMMdd-HHmmss>.bak" (or "-2", "-3"... when taken). Yields the name
    // it was kept under, or nothing when nothing had to move. Throws EFCreateError.
    std::optional<std::string> keepUnloaded();

    // The fallback may not be the memory file itself while that file is not held in full
    // (the program's folder is the current one). Throws EFCreateError.
    void refuseFallback(const std::string &fallback) const;

    // Moves an unloaded file aside (see keepUnloaded), then writes the bytes in the file's
    // place atomically. Yields the name a file was kept under. Throws EFCreateError, EWriteError.
    std::optional<std::string> save(std::string_view bytes);

    // The draft's text, or nothing when there is no draft. Throws EFOpenError when it
    // cannot be read.
    std::optional<std::string> readDraft() const;
    // An unreadable draft moves aside like an unloaded memory file. Throws EFCreateError.
    std::string keepDraftAside() const;

private:
    std::function<std::string()> programPath_;
    Clock clock_;
    // Until a load says otherwise, an existing file is one the box does not hold.
    bool loadedInFull_ = false;
};

// The draft's save and removal: atomic like every save, and safe on any thread.
// Throws EFCreateError, EWriteError.
void saveDraftFile(const std::string &draftPath, std::string_view bytes);
// Removing a draft that is not there is no failure. Throws EFCreateError.
void removeDraftFile(const std::string &draftPath);

// What a save while the program runs writes: each box's bytes, when that box changed.
struct JournalSnapshot {
    std::optional<std::string> memory;
    std::optional<std::string> draft; // an empty input box leaves no draft
};

// The memory file first, then the draft: an entry leaves the draft only once the memory file
// holds it, so a crash between the two loses nothing. A failure leaves the draft untouched.
// Throws EFCreateError, EWriteError.
void saveJournal(const std::string &memoryPath, const std::string &draftPath, const JournalSnapshot &snapshot);

} // namespace tormel
