#pragma once
// The change log on disk (its records: change_log.h): appended and synced record by record,
// replaced whole (atomically) when the journal was written and the log starts afresh.
//
// How another program updates the journal while a log may exist (the program not running,
// its journal lock held): writeJournalFromOutside in outside_writer.h.
#include "core/files/file_identity.h"
#include "core/journal/change_log.h"

#include <optional>
#include <string>
#include <string_view>

namespace tormel {

class ChangeLogFile {
public:
    ChangeLogFile(std::string logPath, std::string journalPath);
    ~ChangeLogFile();
    ChangeLogFile(const ChangeLogFile &) = delete;
    ChangeLogFile &operator=(const ChangeLogFile &) = delete;

    const std::string &path() const { return path_; }

    // The log as it is on disk; "" when there is none. Throws EFOpenError.
    std::string read() const;
    // Goes on after what the start replayed: the torn tail, if any, cut off. The input the
    // log holds is the one the next fresh log carries.
    void continueAfter(const LogReplay &replay);
    // A fresh log for this version of the journal, with the input box's text; in one rename.
    // Throws EFCreateError, EWriteError.
    void startAfresh(const std::optional<FileIdentity> &base);
    // Appended and synced; a log with no header yet gets one for `base` first. A write cut
    // short is taken back, so the next one follows a whole record. Throws EFCreateError,
    // EWriteError.
    void append(const LogBatch &batch, const std::optional<FileIdentity> &base);
    void commit(const std::optional<FileIdentity> &written);
    // Removed (the journal holds everything, the input box is empty); on disk when this returns.
    void remove();
    // Moved into folder under a free name; yields it. Throws EFCreateError.
    std::string moveInto(const std::string &folder, const std::string &stamp);

    const std::optional<std::string> &input() const { return input_; }

private:
    void open();
    void appendBytes(std::string_view bytes);

    std::string path_;
    std::string journalPath_;
    int fd_ = -1;
    bool hasHeader_ = false;
    std::optional<std::string> input_; // the last input box text the log holds
};

} // namespace tormel
