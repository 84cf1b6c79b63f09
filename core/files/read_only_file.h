#pragma once
// A file opened for reading that is sure to be a regular file. Opening never waits: a FIFO
// would hold open() until a writer came, a device may hold read() for ever, and either
// would freeze the program before its window. So the file is opened without blocking and
// looked at before anything is read; anything but a regular file is refused.
#include <cstdint>
#include <limits>
#include <string>

namespace tormel {

constexpr std::uint64_t noSizeLimit = std::numeric_limits<std::uint64_t>::max();

class ReadOnlyFile {
public:
    // Never throws: isOpen() says whether it worked, throwOpenError() says why not.
    explicit ReadOnlyFile(const std::string &path);
    ReadOnlyFile(const ReadOnlyFile &) = delete;
    ReadOnlyFile &operator=(const ReadOnlyFile &) = delete;
    ~ReadOnlyFile();

    bool isOpen() const { return fd_ >= 0; }
    // Why the file is not open: an errno value, or notRegularFile.
    int error() const { return error_; }
    bool missing() const;
    // EFOpenError with the file's full path and the reason it is not open (or errorNumber).
    [[noreturn]] void throwOpenError() const;
    [[noreturn]] void throwOpenError(int errorNumber) const;

    int fd() const { return fd_; }
    // The size when it was opened; the file may still grow or shrink.
    std::uint64_t size() const { return size_; }
    // The whole file, read to its end. Throws EFOpenError on a read error, and the box
    // limit's EInvalidOperation as soon as it is clear the file holds more than limit bytes:
    // by its size before anything is read, or while it grows.
    std::string readAll(std::uint64_t limit) const;

private:
    std::string path_;
    int fd_ = -1;
    int error_ = 0;
    std::uint64_t size_ = 0;
};

} // namespace tormel
