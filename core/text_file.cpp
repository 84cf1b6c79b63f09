#include "core/text_file.h"

#include "core/atomic_write.h"
#include "core/errors.h"
#include "core/line_breaks.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tormel {
namespace {

[[noreturn]] void throwOpenError(const std::string &path, int errorNumber)
{
    throw EFOpenError(fileErrorText(FileFailure::Open, path, errorNumber));
}

class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const std::string &path)
        : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY))
    {
        if (fd_ < 0)
            throwOpenError(path, errno);
    }
    ReadOnlyFile(const ReadOnlyFile &) = delete;
    ReadOnlyFile &operator=(const ReadOnlyFile &) = delete;
    ~ReadOnlyFile() { ::close(fd_); }
    int fd() const { return fd_; }

private:
    int fd_;
};

// A large buffer, not yet touched, is better backed by huge pages where the system allows
// it: the first touch of each small page costs more than the bytes that it receives. A hint
// only; nothing changes where it is not taken.
void preferHugePages(char *data, size_t size)
{
    constexpr uintptr_t hugePage = uintptr_t(2) << 20;
    if (size < 4 * hugePage)
        return;
    const uintptr_t start = (reinterpret_cast<uintptr_t>(data) + hugePage - 1) & ~(hugePage - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + size) & ~(hugePage - 1);
    if (end > start)
        ::madvise(reinterpret_cast<void *>(start), end - start, MADV_HUGEPAGE);
}

} // namespace

std::string readWholeFile(const std::string &path)
{
    const ReadOnlyFile file(path);
    struct stat status;
    if (::fstat(file.fd(), &status) != 0)
        throwOpenError(path, errno);
    // Linux opens a folder for reading; it is still no file to load.
    if (S_ISDIR(status.st_mode))
        throwOpenError(path, EISDIR);

    std::string bytes;
    bytes.reserve(static_cast<size_t>(status.st_size));
    preferHugePages(bytes.data(), bytes.capacity());
    char buffer[65536];
    // Read to the end rather than to the size: a file may grow, and some report none.
    for (;;) {
        const ssize_t count = ::read(file.fd(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            throwOpenError(path, errno);
        if (count == 0)
            return bytes;
        bytes.append(buffer, static_cast<size_t>(count));
    }
}

std::string loadTextFile(const std::string &path, const CodePage &codePage)
{
    std::string bytes = readWholeFile(path);
    // A memory file has CR LF breaks throughout: it is kept as read, not copied.
    if (lineBreaksAreCrLf(bytes, codePage))
        return bytes;
    return adjustLineBreaks(bytes, codePage);
}

void saveTextFile(const std::string &path, std::string_view bytes)
{
    writeFileAtomically(path, bytes);
}

std::string_view textBeforeFirstNul(std::string_view text)
{
    return text.substr(0, text.find('\0'));
}

} // namespace tormel
