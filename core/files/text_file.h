#pragma once
#include "core/files/file_identity.h"

#include "core/files/read_only_file.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tormel {

// The file's bytes, all of them, unchanged. Throws EFOpenError when it cannot be read
// (missing, no access, or no regular file: a folder, FIFO, device or socket), and the box
// limit's EInvalidOperation, without reading it, when it holds more than limit bytes.
std::string readWholeFile(const std::string &path, std::uint64_t limit = noSizeLimit);

// A text file as a box takes it, piece by piece, so that a large one never exists twice:
// the file's bytes unchanged, except that every line break is made CR LF (LF and a lone CR
// become CR LF, CR LF stays), in pieces that are read, adjusted and searched for NUL bytes in
// one pass each. Failures as readWholeFile, the limit checked as the file is read.
class TextFileReader {
public:
    static constexpr std::size_t defaultPieceSize = std::size_t(1) << 20;

    explicit TextFileReader(const std::string &path, std::uint64_t limit = noSizeLimit,
                            std::size_t pieceSize = defaultPieceSize);

    // The file's size when opened: the text's size, unless line breaks are added.
    std::uint64_t fileSize() const { return file_.size(); }
    // The next piece, valid until the next call; empty at the end of the file.
    std::string_view next();
    // Where the last piece holds its first NUL byte, or npos.
    std::size_t nulInPiece() const { return nulInPiece_; }

private:
    std::string_view adjust(std::size_t length, bool atEnd, std::size_t &consumed);

    ReadOnlyFile file_;
    std::uint64_t limit_;
    std::uint64_t read_ = 0;
    std::size_t pieceSize_;
    std::vector<char> buffer_;  // a byte held back from the last piece, then what was read
    std::string adjusted_;      // the piece when its line breaks changed
    std::size_t heldBack_ = 0;  // 0 or 1
    char heldByte_ = 0;
    std::size_t nulInPiece_;
    bool ended_ = false;
};

// Writes a box's text, byte for byte, in the file's place (see writeFileAtomically).
// Yields the identity of what it wrote (see writeFileAtomically).
std::optional<FileIdentity> saveTextFile(const std::string &path, std::string_view bytes);
// The same for a text held in pieces, written one after the other.
std::optional<FileIdentity> saveTextFile(const std::string &path, std::span<const std::string_view> pieces);

// The part of a text that a box takes: a box's text ends at its first NUL byte.
std::string_view textBeforeFirstNul(std::string_view text);

} // namespace tormel
