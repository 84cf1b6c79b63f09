#pragma once
// The journal's change log: what changed in either box since the journal was last written,
// appended and synced a moment after each change, at the cost of the change itself. The
// whole journal is written only now and then; the next start replays what the journal does
// not hold yet.
//
// The log is a row of records, each "length (4 bytes) | CRC-32 (4 bytes) | payload", numbers
// little-endian. The first record names the journal the log belongs to (its path) and the
// version of it the log starts from (its identity, see file_identity.h). Then:
//   a batch: the memory box's edits (position, bytes removed, bytes inserted) and the input
//            box's whole text, when it changed; one batch is one step (a note leaves the input
//            box and enters the memory box together, or not at all);
//   a commit: the journal was written as the given version, holding every batch before it.
// A record cut short by a crash (its length past the end, or its checksum wrong) ends the log:
// what came before it stands.
#include "core/files/file_identity.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tormel {

struct MemoryEdit {
    std::uint64_t position = 0;
    std::uint64_t removed = 0;
    std::string inserted;

    bool operator==(const MemoryEdit &) const = default;
};

struct LogBatch {
    std::vector<MemoryEdit> edits;
    std::optional<std::string> input;

    bool empty() const { return edits.empty() && !input; }
};

// The log's first record: for this journal, from this version of it.
std::string logHeader(const std::string &journalPath, const std::optional<FileIdentity> &base);
std::string logBatch(const LogBatch &batch);
std::string logCommit(const std::optional<FileIdentity> &written);

struct LogReplay {
    enum Verdict {
        NoLog,      // nothing there, or not even a whole header
        Current,    // the journal is the version the log starts from, or one it committed
        Stale,      // the journal is a version the log never saw (changed by another program)
        OtherJournal,
    };
    Verdict verdict = NoLog;
    // Current: the edits the journal does not hold yet, in order.
    std::vector<MemoryEdit> edits;
    // Stale: the edits the journal may not hold (their base is gone; kept for the user).
    std::vector<MemoryEdit> unplaced;
    // The input box's last text, whatever the verdict but OtherJournal.
    std::optional<std::string> input;
    // The length of the log's whole records; a torn tail after them is cut before appending.
    std::size_t wholeLength = 0;
    bool torn = false;
};

// What the log says about the journal at journalPath whose identity is now `journal`.
LogReplay replayLog(std::string_view log, const std::string &journalPath, const std::optional<FileIdentity> &journal);

// The edits applied to text in order; false (text as far as it got) when one does not fit.
bool applyEdits(std::string &text, const std::vector<MemoryEdit> &edits);

// Adds an edit to a row of them, joined to the last one when it continues it (typing
// forwards, deleting backwards or forwards at one place), so that a minute of typing is a
// few edits rather than one per key.
void addEdit(std::vector<MemoryEdit> &edits, MemoryEdit edit);

} // namespace tormel

namespace tormel {

// Told when the log's edits no longer fit the journal (another program changed it after a
// crash): what they inserted is kept in a file of its own.
std::string unplacedEditsMessage(const std::string &keptPath);
// The text of such edits, one after the other, for that file.
std::string unplacedText(const std::vector<MemoryEdit> &edits);

} // namespace tormel
