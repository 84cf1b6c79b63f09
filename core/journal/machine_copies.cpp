/*
 * Keeps one journal's copies in a state folder, with an owner file holding that journal's path to
 * tell whose they are. New copies are made under a ".new" name and renamed into place, so a reader
 * finds the old or the new one whole. claimMachineCopies changes the owner, and MemoryFile asks
 * machineCopiesBelongTo before it links a written version.
 */
#include "core/journal/machine_copies.h"

#include "core/locations/state_folder.h"
#include "core/messages/errors.h"
#include "core/files/text_file.h"

#include <cerrno>
#include <cstdio>
#include <exception>
#include <fcntl.h>
#include <unistd.h>

namespace tormel {

namespace {

// A second name of the file behind journalPath (links followed), put in place of copyPath.
bool linkInPlace(const std::string &journalPath, const std::string &copyPath)
{
    // linkat does not replace an existing name, so a leftover is removed first and the rename does
    // the replacing.
    const std::string fresh = copyPath + ".new";
    ::unlink(fresh.c_str());
    if (::linkat(AT_FDCWD, journalPath.c_str(), AT_FDCWD, fresh.c_str(), AT_SYMLINK_FOLLOW) != 0)
        return false;
    if (::rename(fresh.c_str(), copyPath.c_str()) != 0) {
        ::unlink(fresh.c_str());
        return false;
    }
    return true;
}

} // namespace

void keepMachineCopy(std::string_view bytes, const std::string &copyPath)
{
    const std::string fresh = copyPath + ".new";
    const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        throw EFCreateError(fileErrorText(FileFailure::Create, fresh, errno));
    for (std::size_t written = 0; written < bytes.size();) {
        // A write may take fewer bytes than asked: the loop goes on from where it stopped.
        const ssize_t wrote = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0) {
            ::close(fd);
            ::unlink(fresh.c_str());
            throw EWriteError("ストリームへの書き込みエラー");
        }
        written += std::size_t(wrote);
    }
    if (::close(fd) != 0 || ::rename(fresh.c_str(), copyPath.c_str()) != 0) {
        // Saved before unlink, which may change errno.
        const int error = errno;
        ::unlink(fresh.c_str());
        throw EFCreateError(fileErrorText(FileFailure::Create, copyPath, error));
    }
}

void keepWrittenVersion(const std::string &journalPath, const std::string &copyPath)
{
    if (!linkInPlace(journalPath, copyPath))
        ::unlink(copyPath.c_str());
}

std::optional<std::string> readMachineCopy(const std::string &copyPath)
{
    try {
        if (!fileIdentity(copyPath))
            return std::nullopt;
        return readWholeFile(copyPath);
    } catch (const std::exception &) {
        // Without its copy the merge takes everything on both sides as added: nothing is lost.
        return std::nullopt;
    }
}

bool machineCopiesBelongTo(const std::string &stateFolder, const std::string &journalPath)
{
    // Without a readable owner file this is false, as nullopt equals no path.
    return readMachineCopy(stateFilesIn(stateFolder).owner) == journalPath;
}

void claimMachineCopies(const std::string &stateFolder, const std::string &journalPath)
{
    if (machineCopiesBelongTo(stateFolder, journalPath))
        return;
    // The owner is written last: stopped halfway, the old copies are gone but never stand under
    // the new journal's name.
    const StateFiles files = stateFilesIn(stateFolder);
    ::unlink(files.ancestor.c_str());
    ::unlink(files.written.c_str());
    keepMachineCopy(journalPath, files.owner);
}

} // namespace tormel
