/*
 * Keeps the log through one descriptor, opened at the first append and held until the file is
 * replaced, moved or removed. continueAfter sets the starting state from a replay; append and
 * commit then add records. hasHeader_ decides whether a batch goes onto the existing file or into
 * a new one written whole, and input_ carries the last input text from one log into the next.
 * Whatever puts another file at path_ closes the descriptor first, since it would go on writing to
 * the old file.
 */
#include "core/journal/change_log_file.h"

#include "core/files/atomic_write.h"
#include "core/files/text_file.h"
#include "core/journal/crash_points.h"
#include "core/locations/state_folder.h"
#include "core/messages/errors.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tormel {

namespace {

[[noreturn]] void throwWriteError()
{
    throw EWriteError("ストリームへの書き込みエラー");
}

// "a/b/log" gives "a/b"; a bare "log" gives ".", the current folder.
std::string folderOf(const std::string &path)
{
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

} // namespace

ChangeLogFile::ChangeLogFile(std::string logPath, std::string journalPath)
    : path_(std::move(logPath)), journalPath_(std::move(journalPath))
{
}

ChangeLogFile::~ChangeLogFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

std::string ChangeLogFile::read() const
{
    struct stat status{};
    if (::stat(path_.c_str(), &status) != 0)
        return {};
    return readWholeFile(path_);
}

void ChangeLogFile::continueAfter(const LogReplay &replay)
{
    // With any other verdict the next append replaces the file whole, so a torn tail needs cutting
    // only in a current log.
    hasHeader_ = replay.verdict == LogReplay::Current;
    input_ = replay.input;
    if (replay.torn && hasHeader_) {
        open();
        if (::ftruncate(fd_, static_cast<off_t>(replay.wholeLength)) != 0 || ::fdatasync(fd_) != 0)
            throwWriteError();
    }
}

void ChangeLogFile::open()
{
    if (fd_ >= 0)
        return;
    prepareStateFolder(folderOf(path_));
    // Asked before opening, because O_CREAT does not tell whether it made the file. A new name is
    // durable only once its folder is synced.
    const bool existed = ::access(path_.c_str(), F_OK) == 0;
    fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0)
        throw EFCreateError(fileErrorText(FileFailure::Create, path_, errno));
    if (!existed)
        syncFolderOf(path_);
}

void ChangeLogFile::appendBytes(std::string_view bytes)
{
    open();
    struct stat before{};
    // The size before the record is where a failed append cuts back to.
    if (::fstat(fd_, &before) != 0)
        throwWriteError();
    std::string_view rest = bytes;
    bool failed = false;
    if (crashPointIs("log-half-appended")) {
        if (::write(fd_, rest.data(), rest.size() / 2) > 0)
            ::fdatasync(fd_);
        crashPoint("log-half-appended");
    }
    while (!rest.empty()) {
        const ssize_t stored = ::write(fd_, rest.data(), rest.size());
        if (stored < 0 && errno == EINTR)
            continue;
        if (stored <= 0) {
            failed = true;
            break;
        }
        // A short write is no failure: if 60 of 100 bytes were stored, the next turn writes the
        // other 40.
        rest.remove_prefix(static_cast<std::size_t>(stored));
    }
    // A record that cannot be synced counts as not written and is cut off too, even when all its
    // bytes went in.
    if (!failed && ::fdatasync(fd_) != 0)
        failed = true;
    if (failed) {
        // Whatever part of the record went in would end the log there: taken back. Should that
        // fail too, the next start cuts the torn record off.
        if (::ftruncate(fd_, before.st_size) != 0)
            throwWriteError();
        throwWriteError();
    }
}

void ChangeLogFile::append(const LogBatch &batch, const std::optional<FileIdentity> &base)
{
    std::string bytes;
    if (!hasHeader_) {
        // A log from before (another journal's, an older one) was dealt with at the start:
        // what is there now begins afresh.
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
        std::string fresh = logHeader(journalPath_, base);
        // The new file replaces the one that held the last input, so that input goes in first
        // unless the batch brings its own.
        if (!batch.input && input_)
            fresh += logBatch({{}, input_});
        fresh += logBatch(batch);
        prepareStateFolder(folderOf(path_));
        writeFileAtomically(path_, fresh);
        hasHeader_ = true;
    } else {
        appendBytes(logBatch(batch));
    }
    // Reached only after the write succeeded; a throw leaves the input as the last stored record
    // had it.
    if (batch.input)
        input_ = batch.input;
    crashPoint("log-appended");
}

void ChangeLogFile::commit(const std::optional<FileIdentity> &written)
{
    if (!hasHeader_)
        return;
    try {
        appendBytes(logCommit(written));
    } catch (...) {
        // The edits before would no longer fit what the journal becomes: the next append
        // starts a fresh log.
        hasHeader_ = false;
        throw;
    }
}

void ChangeLogFile::startAfresh(const std::optional<FileIdentity> &base)
{
    std::string fresh = logHeader(journalPath_, base);
    // An empty input is left out here: a log without one says the same.
    if (input_ && !input_->empty())
        fresh += logBatch({{}, input_});
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    prepareStateFolder(folderOf(path_));
    writeFileAtomically(path_, fresh);
    hasHeader_ = true;
    crashPoint("log-replaced");
}

void ChangeLogFile::remove()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    // A log that is already gone counts as removed.
    if (::unlink(path_.c_str()) != 0 && errno != ENOENT)
        throw EFCreateError(fileErrorText(FileFailure::Create, path_, errno));
    syncFolderOf(path_);
    hasHeader_ = false;
    input_.reset();
}

std::string ChangeLogFile::moveInto(const std::string &folder, const std::string &stamp)
{
    prepareStateFolder(folder);
    std::string name = folder + "/log." + stamp;
    // With the stamp S the names tried are log.S, log.S-2, log.S-3 and so on, so an earlier file
    // is not overwritten by the rename.
    for (int n = 2; ::access(name.c_str(), F_OK) == 0; ++n)
        name = folder + "/log." + stamp + "-" + std::to_string(n);
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (::rename(path_.c_str(), name.c_str()) != 0)
        throw EFCreateError(fileErrorText(FileFailure::Create, name, errno));
    syncFolderOf(path_);
    // input_ stays set, unlike in remove, so the next fresh log still carries the text.
    hasHeader_ = false;
    return name;
}

} // namespace tormel
