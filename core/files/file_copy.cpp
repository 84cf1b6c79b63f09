/*
 * Copies through one fixed buffer between two descriptors that close themselves on every way out.
 * The new file is synced and closed first, then its folder, so that both the bytes and the name
 * outlast a crash. Any failure after the new file is made removes it.
 */
#include "core/files/file_copy.h"

#include "core/messages/errors.h"
#include "core/files/atomic_write.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace tormel {

namespace {

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

void copyBytes(int from, int to, const std::string &fromPath)
{
    std::vector<char> buffer(std::size_t(1) << 20);
    for (;;) {
        const ssize_t got = ::read(from, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw EFCreateError(fileErrorText(FileFailure::Open, fromPath, errno));
        if (got == 0)
            return;
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(to, buffer.data() + done, std::size_t(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0)
                throw EWriteError("ストリームへの書き込みエラー");
            // A write may take only part of the buffer; the loop goes on from there before reading
            // more.
            done += put;
        }
    }
}

} // namespace

void copyFileTo(const std::string &from, const std::string &to)
{
    const Descriptor source(::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (source.get() < 0)
        throw EFCreateError(fileErrorText(FileFailure::Open, from, errno));
    // Opened outside the try: if the name is taken, O_EXCL fails here and the unlink below never
    // reaches the file already there.
    Descriptor copy(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (copy.get() < 0)
        throw EFCreateError(fileErrorText(FileFailure::Create, to, errno));
    try {
        copyBytes(source.get(), copy.get(), from);
        // release() gives up the number before close runs, so a failed close is reported and the
        // destructor does not close it again.
        if (::fsync(copy.get()) != 0 || ::close(copy.release()) != 0)
            throw EWriteError("ストリームへの書き込みエラー");
    } catch (...) {
        ::unlink(to.c_str());
        throw;
    }
    syncFolderOf(to);
}

} // namespace tormel
