/*
 * Keeps a journal that the memory box lacks part of from being overwritten. The outcome of the
 * load is held in one flag; save() goes through keepUnloaded(), which reads that flag and renames
 * the file before saveTextFile() writes a new one in its place. The load must therefore be
 * recorded before the first save, or an existing journal is moved aside as not held. The free
 * functions for the draft and the snapshot take ready-made paths and use no MemoryFile state.
 */
#include "core/memory_file.h"

#include "core/atomic_write.h"
#include "core/companion_path.h"
#include "core/errors.h"
#include "core/text_file.h"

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
    // symlink_status does not follow links, so a link whose target is gone still counts as an
    // entry and its name as taken.
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

std::string stampOf(const LocalDateTime &time)
{
    char stamp[32];
    // 5 March 2024, 09:07:02 becomes "20240305-090702": the zero padding makes the names sort by
    // time.
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", time.year, time.month, time.day, time.hour,
                  time.minute, time.second);
    return stamp;
}

// Moves a file aside under a name that nothing holds yet.
std::string moveAside(const std::string &path, const std::string &stamp)
{
    std::string kept = path + "." + stamp + ".bak";
    // The free name has to be found first, because rename() replaces an existing file without a
    // word.
    for (int n = 2; entryExists(kept); ++n)
        kept = path + "." + stamp + "-" + std::to_string(n) + ".bak";
    std::error_code error;
    std::filesystem::rename(path, kept, error);
    if (error)
        throw EFCreateError(fileErrorText(FileFailure::Create, kept, error.value()));
    return kept;
}

} // namespace

std::string keptAsideMessage(const std::string &keptPath)
{
    return "起動時に読み込めなかった記憶ファイルを、次の名前で残しました。\r\n" + keptPath;
}

std::string keptDraftMessage(const std::string &keptPath)
{
    return "起動時に入力ボックスへ戻せなかった下書きを、次の名前で残しました。\r\n" + keptPath;
}

MemoryFile::MemoryFile(std::function<std::string()> programPath, Clock clock)
    : programPath_(std::move(programPath)), clock_(std::move(clock))
{
}

std::string MemoryFile::path() const
{
    return companionPath(programPath_(), ".tmt");
}

std::string MemoryFile::draftPath() const
{
    return companionPath(programPath_(), ".draft");
}

void MemoryFile::recordFailedLoad()
{
    // When no file exists the box lacks nothing, so the flag becomes true and a later save has
    // nothing to move.
    loadedInFull_ = !entryExists(path());
}

std::optional<std::string> MemoryFile::keepUnloaded()
{
    const std::string memoryPath = path();
    if (loadedInFull_ || !entryExists(memoryPath)) {
        loadedInFull_ = true;
        return std::nullopt;
    }
    std::string kept = moveAside(memoryPath, stampOf(clock_()));
    // Reached only when the rename succeeded. If moveAside() throws, the flag stays false and the
    // next save tries the move again instead of overwriting the file.
    loadedInFull_ = true;
    return kept;
}

void MemoryFile::refuseFallback(const std::string &fallback) const
{
    std::error_code error;
    // equivalent() compares the files themselves, not the spelling of their paths, so a relative
    // name or a link to the journal is caught too. When it fails it yields false, and the fallback
    // is allowed.
    if (!loadedInFull_ && std::filesystem::equivalent(path(), fallback, error))
        throw EFCreateError(fileErrorText(FileFailure::Create, fallback, EEXIST));
}

std::optional<std::string> MemoryFile::save(std::string_view bytes)
{
    // Must come before the write: once saveTextFile() has run, the old content is no longer under
    // this name.
    std::optional<std::string> kept = keepUnloaded();
    saveTextFile(path(), bytes);
    return kept;
}

std::optional<std::string> MemoryFile::readDraft() const
{
    const std::string draft = draftPath();
    // Checked first so that a missing draft is an ordinary empty result, and an exception means
    // one that exists but cannot be read.
    if (!entryExists(draft))
        return std::nullopt;
    return readWholeFile(draft);
}

std::string MemoryFile::keepDraftAside() const
{
    return moveAside(draftPath(), stampOf(clock_()));
}

void saveDraftFile(const std::string &draftPath, std::string_view bytes)
{
    saveTextFile(draftPath, bytes);
}

void removeDraftFile(const std::string &draftPath)
{
    if (::unlink(draftPath.c_str()) != 0 && errno != ENOENT)
        throw EFCreateError(fileErrorText(FileFailure::Create, draftPath, errno));
}

void saveJournal(const std::string &memoryPath, const std::string &draftPath, const JournalSnapshot &snapshot)
{
    if (snapshot.memory)
        saveTextFile(memoryPath, *snapshot.memory);
    // An unset draft leaves the file alone, while a set but empty one removes it. An exception
    // from the memory save above skips this step.
    if (snapshot.draft)
        snapshot.draft->empty() ? removeDraftFile(draftPath) : saveDraftFile(draftPath, *snapshot.draft);
}

} // namespace tormel
