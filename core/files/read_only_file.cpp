#include "core/files/read_only_file.h"

#include "core/messages/errors.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tormel {

ReadOnlyFile::ReadOnlyFile(const std::string &path)
    : path_(path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error_ = errno;
        return;
    }
    struct stat status;
    if (::fstat(fd, &status) != 0) {
        error_ = errno;
        ::close(fd);
        return;
    }
    if (!S_ISREG(status.st_mode)) {
        // Linux opens a folder for reading; it is still no file to load.
        error_ = S_ISDIR(status.st_mode) ? EISDIR : notRegularFile;
        ::close(fd);
        return;
    }
    // Reads of a regular file never wait; clearing the flag keeps them plain all the same.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    fd_ = fd;
    size_ = static_cast<std::uint64_t>(status.st_size);
}

ReadOnlyFile::~ReadOnlyFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool ReadOnlyFile::missing() const
{
    return error_ == ENOENT;
}

void ReadOnlyFile::throwOpenError() const
{
    throwOpenError(error_);
}

void ReadOnlyFile::throwOpenError(int errorNumber) const
{
    throw EFOpenError(fileErrorText(FileFailure::Open, path_, errorNumber));
}

std::string ReadOnlyFile::readAll(std::uint64_t limit) const
{
    if (!isOpen())
        throwOpenError();
    if (size_ > limit)
        throw boxLimitError();
    std::string bytes;
    bytes.reserve(static_cast<size_t>(size_));
    char buffer[65536];
    // Read to the end rather than to the size: a file may grow, and some report none.
    for (;;) {
        const ssize_t count = ::read(fd_, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            throwOpenError(errno);
        if (count == 0)
            return bytes;
        if (bytes.size() + static_cast<std::uint64_t>(count) > limit)
            throw boxLimitError();
        bytes.append(buffer, static_cast<size_t>(count));
    }
}

} // namespace tormel
