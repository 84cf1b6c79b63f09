#include "core/files/text_file.h"

#include "core/files/atomic_write.h"
#include "core/messages/errors.h"
#include "core/files/read_only_file.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <unistd.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tormel {

std::string readWholeFile(const std::string &path, std::uint64_t limit)
{
    return ReadOnlyFile(path).readAll(limit);
}

namespace {

// Reads of a file that reports a small size, or none (it may still grow), come in pieces of
// at least this much.
constexpr std::uint64_t minimumPieceSize = 64 << 10;

// The CR, LF and NUL bytes of a word: the high bit of each such byte is set, and of no byte
// before the first of them (the "has a zero byte" test on word ^ pattern).
std::uint64_t crLfOrNulBytes(std::uint64_t word)
{
    constexpr std::uint64_t ones = 0x0101010101010101, highs = 0x8080808080808080;
    const std::uint64_t cr = word ^ (ones * '\r'), lf = word ^ (ones * '\n');
    return (((cr - ones) & ~cr) | ((lf - ones) & ~lf) | ((word - ones) & ~word)) & highs;
}

} // namespace

TextFileReader::TextFileReader(const std::string &path, std::uint64_t limit, std::size_t pieceSize)
    : file_(path)
    , limit_(limit)
    , pieceSize_(pieceSize)
    , nulInPiece_(std::string_view::npos)
{
    if (!file_.isOpen())
        file_.throwOpenError();
    // By its size first: a file far over the limit is refused unread.
    if (file_.size() > limit)
        throw boxLimitError();
    // A small file needs no larger buffer: fresh memory costs its page faults even unused.
    pieceSize_ = static_cast<std::size_t>(std::min<std::uint64_t>(pieceSize_, std::max<std::uint64_t>(file_.size(), minimumPieceSize)));
    buffer_.resize(1 + pieceSize_);
}

std::string_view TextFileReader::next()
{
    nulInPiece_ = std::string_view::npos;
    while (!ended_) {
        if (heldBack_ != 0)
            buffer_[0] = heldByte_;
        // Read to the end rather than to the size: a file may grow, and some report none.
        const ssize_t count = ::read(file_.fd(), buffer_.data() + heldBack_, pieceSize_);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            file_.throwOpenError(errno);
        read_ += static_cast<std::uint64_t>(count);
        if (read_ > limit_)
            throw boxLimitError();
        ended_ = count == 0;
        const std::size_t length = heldBack_ + static_cast<std::size_t>(count);
        std::size_t consumed = 0;
        const std::string_view piece = adjust(length, ended_, consumed);
        heldBack_ = length - consumed;
        if (heldBack_ != 0)
            heldByte_ = buffer_[consumed];
        if (!piece.empty())
            return piece;
    }
    return {};
}

// One pass over what was read: line breaks checked, and made CR LF where they are not; the
// first NUL noted. A CR at the end is held back for the next piece, which
// holds the byte that decides what it is. Without line breaks to change the piece is the
// bytes as read, not a copy.
std::string_view TextFileReader::adjust(std::size_t length, bool atEnd, std::size_t &consumed)
{
    const char *bytes = buffer_.data();
    bool copying = false;
    std::size_t copied = 0; // bytes before this are in adjusted_ already
    const auto outputOffset = [&](std::size_t i) { return copying ? adjusted_.size() + (i - copied) : i; };
    const auto replaceBreak = [&](std::size_t i, std::size_t breakLength) {
        if (!copying) {
            adjusted_.clear();
            copying = true;
        }
        adjusted_.append(bytes + copied, i - copied);
        adjusted_ += "\r\n";
        copied = i + breakLength;
    };
    std::size_t i = 0;
    while (i < length) {
#if defined(__SSE2__)
        // Sixteen bytes at a time while they hold no NUL, and every CR in
        // them is followed by an LF and every LF preceded by a CR, within them: most of a
        // memory file, whose lines are short.
        if (i + 16 <= length) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + i));
            const auto mask = [&](char c) {
                return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8(c))));
            };
            const unsigned cr = mask('\r');
            if (mask('\0') == 0 && mask('\n') == ((cr << 1) & 0xFFFF) && (cr & 0x8000) == 0) {
                i += 16;
                continue;
            }
        }
#endif
        // Eight bytes at a time up to the next CR, LF or NUL.
        if (i + sizeof(std::uint64_t) <= length) {
            std::uint64_t word;
            std::memcpy(&word, bytes + i, sizeof word);
            const std::uint64_t found = crLfOrNulBytes(word);
            if (found == 0) {
                i += sizeof word;
                continue;
            }
            if constexpr (std::endian::native == std::endian::little)
                i += static_cast<std::size_t>(std::countr_zero(found)) / 8;
        }
        const char byte = bytes[i];
        if (byte == '\0') {
            if (nulInPiece_ == std::string_view::npos)
                nulInPiece_ = outputOffset(i);
            ++i;
        } else if (byte == '\n') {
            replaceBreak(i, 1);
            ++i;
        } else if (byte == '\r') {
            if (i + 1 == length && !atEnd)
                break;
            if (i + 1 < length && bytes[i + 1] == '\n') {
                i += 2;
            } else {
                replaceBreak(i, 1);
                ++i;
            }
        } else {
            ++i;
        }
    }
    consumed = std::min(i, length);
    if (!copying)
        return {bytes, consumed};
    adjusted_.append(bytes + copied, consumed - copied);
    return adjusted_;
}

std::optional<FileIdentity> saveTextFile(const std::string &path, std::string_view bytes)
{
    return writeFileAtomically(path, bytes);
}

std::optional<FileIdentity> saveTextFile(const std::string &path, std::span<const std::string_view> pieces)
{
    return writeFileAtomically(path, pieces);
}

std::string_view textBeforeFirstNul(std::string_view text)
{
    return text.substr(0, text.find('\0'));
}

} // namespace tormel
