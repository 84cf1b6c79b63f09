#pragma once
// A box's whole text to and from a file: the text-file rules of core on a TextBox.
#include "core/files/file_identity.h"

#include <optional>
#include <string>

namespace tormel {

class TextBox;

struct BoxLoad {
    bool cutAtNul = false; // the file holds more than the box took
};

// Throws EFOpenError when the file cannot be read (no regular file included), and
// EInvalidOperation when the box cannot take it: a file larger than the box's capacity is
// refused by its size, unread.
BoxLoad loadFileIntoBox(TextBox &box, const std::string &path);
// Throws EFCreateError or EWriteError; a failed save leaves the file as it was. Yields the
// identity of what it wrote.
std::optional<FileIdentity> saveBoxToFile(const TextBox &box, const std::string &path);

} // namespace tormel
