#pragma once
// `tormel --add TEXT` and `tormel --add -`: a note filed from the command line, a script or a
// desktop shortcut, without the window. The text becomes one dated entry on top of the
// journal, made as Ctrl+N makes it (see memory_entry.h).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tormel {

struct AddRequest {
    bool fromStandardInput = false; // "--add -"
    std::string text;               // the argument, as the system passed it
};

// The --add before "--", with the argument after it (empty when there is none); nothing when
// the command line asks for no addition.
std::optional<AddRequest> addRequest(int argc, const char *const *argv);

// Up to limit + 1 bytes from fd (standard input), as they come: one byte more than a box
// takes is enough to tell that the text is too large. Throws EFOpenError when fd cannot be read.
std::string readAtMost(int fd, std::uint64_t limit);

enum class AddProblem { None, NothingToAdd, TooLarge };

// The text as the input box would hold it: up to its first NUL, line breaks made CR LF, every
// other byte kept, invalid UTF-8 included.
std::string entryInput(std::string_view text);
// Whether the input (see entryInput) can be filed into a box that takes limit bytes.
AddProblem addProblem(std::string_view input, std::uint64_t limit);

} // namespace tormel
