#pragma once
#include "core/code_page.h"

#include "core/read_only_file.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tormel {

// The file's bytes, all of them, unchanged. Throws EFOpenError when it cannot be read
// (missing, no access, or no regular file: a folder, FIFO, device or socket), and the box
// limit's EInvalidOperation, without reading it, when it holds more than limit bytes.
std::string readWholeFile(const std::string &path, std::uint64_t limit = noSizeLimit);

// A text file as a box takes it: its bytes with every line break made CR LF. Failures as
// readWholeFile.
std::string loadTextFile(const std::string &path, const CodePage &codePage, std::uint64_t limit = noSizeLimit);

// Writes a box's text, byte for byte, in the file's place (see writeFileAtomically).
void saveTextFile(const std::string &path, std::string_view bytes);

// The part of a text that a box takes: a box's text ends at its first NUL byte.
std::string_view textBeforeFirstNul(std::string_view text);

} // namespace tormel
