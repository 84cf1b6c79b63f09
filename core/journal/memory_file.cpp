#include "core/journal/memory_file.h"

#include "core/journal/machine_copies.h"
#include "core/locations/state_folder.h"

#include "core/files/atomic_write.h"
#include "core/files/file_copy.h"
#include "core/locations/companion_path.h"
#include "core/messages/errors.h"
#include "core/files/text_file.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace tormel {

const char *const memoryFileFailureMessage =
    "tormel.tmt にアクセスできません。\r\n作成不能デバイス上か、読み取り専用になっています。\r\n";
const char *const settingsFileFailureMessage =
    "tormel.ini にアクセスできません。\r\n作成不能デバイス上か、読み取り専用になっています。\r\n";

namespace {

bool entryExists(const std::string &path)
{
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

std::string stampOf(const LocalDateTime &time)
{
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", time.year, time.month, time.day, time.hour,
                  time.minute, time.second);
    return stamp;
}

// base + stamp + ending, or with "-2", "-3"... after the stamp: a name nothing holds yet.
std::string freeName(const std::string &base, const std::string &stamp, const std::string &ending)
{
    std::string name = base + stamp + ending;
    for (int n = 2; entryExists(name); ++n)
        name = base + stamp + "-" + std::to_string(n) + ending;
    return name;
}

// Moves a file aside under a name that nothing holds yet.
std::string moveAside(const std::string &path, const std::string &stamp)
{
    const std::string kept = freeName(path + ".", stamp, ".bak");
    std::error_code error;
    std::filesystem::rename(path, kept, error);
    if (error)
        throw EFCreateError(fileErrorText(FileFailure::Create, kept, error.value()));
    return kept;
}

bool isLink(const std::string &path)
{
    std::error_code error;
    return std::filesystem::is_symlink(std::filesystem::symlink_status(path, error));
}

bool entryBehindExists(const std::string &path)
{
    std::error_code error;
    return std::filesystem::exists(std::filesystem::status(path, error));
}

bool regularFileBehind(const std::string &path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(std::filesystem::status(path, error));
}

} // namespace

std::string keptAsideMessage(const KeptAside &kept)
{
    if (kept.reason == KeptAside::ChangedOutside)
        return "記憶ファイルがほかのプログラムによって変更されていたため、その内容を次の名前で残しました。\r\n" + kept.path;
    return "起動時に読み込めなかった記憶ファイルを、次の名前で残しました。\r\n" + kept.path;
}

std::string inputKeptMessage(const std::string &keptPath)
{
    return "記憶ボックスがいっぱいのため、入力ボックスの内容を次のファイルに保存しました。\r\n" + keptPath;
}

std::string keptFallbackMessage(const std::string &keptPath)
{
    return "代わりの保存先にあった別のファイルを、次の名前で残しました。\r\n" + keptPath;
}

std::string keptDraftMessage(const std::string &keptPath)
{
    return "起動時に入力ボックスへ戻せなかった下書きを、次の名前で残しました。\r\n" + keptPath;
}

MemoryFile::MemoryFile(std::function<JournalPaths()> paths, Clock clock)
    : paths_(std::move(paths)), clock_(std::move(clock))
{
}

void MemoryFile::recordLoad(bool whole, std::optional<FileIdentity> loaded)
{
    loadedInFull_ = whole;
    known_ = loaded;
}

void MemoryFile::recordFailedLoad(std::optional<FileIdentity> loaded)
{
    loadedInFull_ = !entryExists(path());
    known_ = loaded;
}

// A link to a regular file stays where it is, for the save to write through: the file behind
// it is copied aside, whatever its size, and a link that names nothing has nothing to keep.
// A link to anything else (a FIFO, a device) moves aside as a file does.
std::optional<std::string> MemoryFile::keepUnloadedAt(const std::string &memoryPath)
{
    if (loadedInFull_ || !entryExists(memoryPath) || (isLink(memoryPath) && !entryBehindExists(memoryPath))) {
        loadedInFull_ = true;
        return std::nullopt;
    }
    const std::string stamp = stampOf(clock_());
    std::string kept;
    if (isLink(memoryPath) && regularFileBehind(memoryPath)) {
        kept = freeName(memoryPath + ".", stamp, ".bak");
        copyFileTo(memoryPath, kept);
    } else {
        kept = moveAside(memoryPath, stamp);
    }
    loadedInFull_ = true;
    return kept;
}

// Someone else's version is kept whole: a regular file moves, the file behind a link is
// copied so that the link goes on naming it. Anything else the write refuses on its own.
std::optional<std::string> MemoryFile::keepChangedAt(const std::string &memoryPath)
{
    const std::optional<FileIdentity> now = fileIdentity(memoryPath);
    if (!changedSince(known_, now) || !now->regularFile)
        return std::nullopt;
    const std::string stamp = stampOf(clock_());
    std::string kept;
    if (isLink(memoryPath)) {
        kept = freeName(memoryPath + ".", stamp, ".bak");
        saveTextFile(kept, readWholeFile(memoryPath));
    } else {
        kept = moveAside(memoryPath, stamp);
    }
    known_ = now;
    return kept;
}

void MemoryFile::refuseFallback(const std::string &fallback) const
{
    std::error_code error;
    const std::string memoryPath = path();
    const bool notOurs = !loadedInFull_ || changedSince(known_, fileIdentity(memoryPath));
    if (notOurs && std::filesystem::equivalent(memoryPath, fallback, error))
        throw EFCreateError(fileErrorText(FileFailure::Create, fallback, EEXIST));
}

void MemoryFile::saveFallback(const std::string &fallback, const Writer &write,
                              const std::function<void(std::string kept)> &onKept)
{
    refuseFallback(fallback);
    std::error_code error;
    const std::optional<FileIdentity> there = fileIdentity(fallback);
    const bool theMemoryFile = std::filesystem::equivalent(path(), fallback, error);
    if (there && there->regularFile && there != fallbackWritten_ && !theMemoryFile)
        onKept(moveAside(fallback, stampOf(clock_())));
    fallbackWritten_ = write(fallback);
}

void MemoryFile::save(const std::string &memoryPath, const Writer &write, const KeptNotice &onKept)
{
    if (auto unloaded = keepUnloadedAt(memoryPath))
        onKept({KeptAside::NotLoadedInFull, std::move(*unloaded)});
    else if (auto changed = keepChangedAt(memoryPath))
        onKept({KeptAside::ChangedOutside, std::move(*changed)});
    // What we wrote, not what is there a moment later: a change in between is someone else's.
    known_ = write(memoryPath);
    keepAsWritten(memoryPath);
}

void MemoryFile::keepAsWritten(const std::string &memoryPath) const
{
    const std::string state = paths_().state;
    if (!state.empty() && machineCopiesBelongTo(state, memoryPath))
        keepWrittenVersion(memoryPath, stateFilesIn(state).written);
}

std::string MemoryFile::saveInputAside(std::string_view bytes) const
{
    const std::string kept = freeName(companionPath(path(), ".input."), stampOf(clock_()), ".txt");
    saveTextFile(kept, bytes);
    return kept;
}

std::optional<std::string> MemoryFile::readDraft() const
{
    const std::string draft = draftPath();
    if (!entryExists(draft))
        return std::nullopt;
    return readWholeFile(draft);
}

std::string MemoryFile::keepDraftAside() const
{
    return moveAside(draftPath(), stampOf(clock_()));
}

} // namespace tormel
