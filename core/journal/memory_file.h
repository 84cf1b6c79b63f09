#pragma once
// The journal's whole life on disk: where the memory file is, whether the memory box holds
// all of it, moving it aside when it does not, the fallback that must not take its place,
// its save over no version but its own, and the draft of the input box once kept beside it.
//
// Threads: a MemoryFile is used by one thread at a time. The GUI thread hands it to the
// running save's thread and takes it back only once that save is over; nothing in it is
// locked.
#include "core/files/file_identity.h"
#include "core/locations/journal_paths.h"
#include "core/time/local_date_time.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tormel {

// The messages of the shutdown sequence when a companion file cannot be written.
extern const char *const memoryFileFailureMessage;
extern const char *const settingsFileFailureMessage;

// A memory file moved aside before a save put the box's text in its place.
struct KeptAside {
    enum Reason {
        NotLoadedInFull, // the box never held all of it
        ChangedOutside,  // someone else changed, replaced or created it since the load or last save
    };
    Reason reason;
    std::string path;

    bool operator==(const KeptAside &) const = default;
};

// The information that the memory file was kept under another name, and why.
std::string keptAsideMessage(const KeptAside &kept);
// The input box's text, kept in a file of its own because the memory box could not take it.
std::string inputKeptMessage(const std::string &keptPath);
// The same for a draft that the input box could not take back.
std::string keptDraftMessage(const std::string &keptPath);
// A file that was where the memory box's fallback goes, kept under another name.
std::string keptFallbackMessage(const std::string &keptPath);

class MemoryFile {
public:
    using Clock = std::function<LocalDateTime()>;
    // Writes the memory box's text at the path it is given; yields the identity of what it
    // wrote, taken before it took the file's place.
    using Writer = std::function<std::optional<FileIdentity>(const std::string &path)>;
    // Hears of a file kept aside, right after the move and before the write.
    using KeptNotice = std::function<void(KeptAside kept)>;

    explicit MemoryFile(std::function<JournalPaths()> paths, Clock clock = currentLocalDateTime);

    void setClock(Clock clock) { clock_ = std::move(clock); }

    // Worked out afresh each time: where the program keeps its files may be set late.
    JournalPaths paths() const { return paths_(); }
    std::string path() const { return paths_().memory; }
    // Where the draft was kept before it moved to the state folder.
    std::string draftPath() const { return paths_().draft; }
    // The version loaded or last written or read; nothing when there was none.
    const std::optional<FileIdentity> &version() const { return known_; }
    bool loadedInFull() const { return loadedInFull_; }
    // Another program's version, read and taken into the box while running: saving over it
    // is no longer saving over someone else's.
    void recordRead(std::optional<FileIdentity> read) { known_ = std::move(read); }

    // The start-up's load: the box holds the whole file, or only the part before a NUL.
    // `loaded` is the file's identity taken before it was read.
    void recordLoad(bool whole, std::optional<FileIdentity> loaded);
    // A load that failed: a file that exists is one the box does not hold.
    void recordFailedLoad(std::optional<FileIdentity> loaded);

    // The fallback may not be the memory file itself while that file is not held in full
    // (the program's folder is the current one). Throws EFCreateError.
    void refuseFallback(const std::string &fallback) const;
    // The memory box into the fallback, when the memory file cannot be created. Never over
    // the memory file while the box does not hold it (the program's folder is the current
    // one): refused with EFCreateError. Never over anybody else's file either: a regular
    // file there that this run did not write moves aside under the usual ".bak" name first,
    // told through onKept before the write. Throws EFCreateError, EWriteError.
    void saveFallback(const std::string &fallback, const Writer &write,
                      const std::function<void(std::string kept)> &onKept);

    // Moves a file the box does not hold in full aside before anything takes its place:
    // renamed to "<path>.<yyyyMMdd-HHmmss>.bak" (or "-2", "-3"... when taken). Else, when the
    // file at memoryPath is another version than the one loaded or last written (see
    // changedSince), moves that regular file aside under the same kind of name (through a link: a copy of the file behind
    // it, the link stays). Then writes and takes note of what it wrote. Something that is no
    // regular file stays where it is and the write fails on it. The check, the move and the
    // write follow each other on the calling thread; one save at a time, on any thread.
    // What was kept aside goes to onKept, also when the write then fails. Throws
    // EFCreateError, EWriteError, and what write throws.
    void save(const std::string &memoryPath, const Writer &write, const KeptNotice &onKept);
    // The file at memoryPath holds the memory box, and is left as it lies: it stands for what
    // this machine wrote last, as a save would have written it (the notes a later start
    // brings back when the journal lost them are measured against it).
    void keepAsWritten(const std::string &memoryPath) const;

    // The input box's text when the memory box is too full to take it at the close, saved
    // atomically beside the memory file as "<name>.input.<yyyyMMdd-HHmmss>.txt" ("-2",
    // "-3"... when taken), byte for byte. Yields the name. Throws EFCreateError, EWriteError.
    std::string saveInputAside(std::string_view bytes) const;

    // The old draft's text, or nothing when there is no draft. Throws EFOpenError when it
    // cannot be read.
    std::optional<std::string> readDraft() const;
    // An unreadable draft moves aside like an unloaded memory file. Throws EFCreateError.
    std::string keepDraftAside() const;

private:
    std::optional<std::string> keepUnloadedAt(const std::string &memoryPath);
    std::optional<std::string> keepChangedAt(const std::string &memoryPath);

    std::function<JournalPaths()> paths_;
    Clock clock_;
    // Until a load says otherwise, an existing file is one the box does not hold.
    bool loadedInFull_ = false;
    // The version loaded or last written; nothing when there was none.
    std::optional<FileIdentity> known_;
    // The fallback this run wrote last.
    std::optional<FileIdentity> fallbackWritten_;
};

} // namespace tormel
