/*
 * Finds the text to add on the command line, reads it from a descriptor when asked, and checks it
 * before filing. The size check belongs after entryInput, because changed line breaks can alter
 * the length.
 */
#include "core/journal/command_line_entry.h"

#include "core/files/line_breaks.h"
#include "core/files/text_file.h"
#include "core/messages/errors.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace tormel {

std::optional<AddRequest> addRequest(int argc, const char *const *argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--")
            break;
        if (argument == "--add") {
            AddRequest request;
            if (i + 1 < argc) {
                request.text = argv[i + 1];
                // A lone "-" stays in text as well; the flag tells the caller to read the input
                // instead.
                request.fromStandardInput = request.text == "-";
            }
            return request;
        }
    }
    return std::nullopt;
}

std::string readAtMost(int fd, std::uint64_t limit)
{
    std::string bytes;
    char buffer[64 * 1024];
    while (bytes.size() <= limit) {
        // With a limit of 10 and 8 bytes held, at most 3 more are asked for, so the result stops
        // at 11.
        const std::uint64_t wanted = std::min<std::uint64_t>(sizeof buffer, limit + 1 - bytes.size());
        const ssize_t got = ::read(fd, buffer, std::size_t(wanted));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw EFOpenError(fileErrorText(FileFailure::Open, "-", errno));
        if (got == 0)
            break;
        bytes.append(buffer, std::size_t(got));
    }
    return bytes;
}

std::string entryInput(std::string_view text)
{
    // A box's text ends at its first NUL, as a loaded file's does.
    return adjustLineBreaks(textBeforeFirstNul(text));
}

AddProblem addProblem(std::string_view input, std::uint64_t limit)
{
    if (input.empty())
        return AddProblem::NothingToAdd;
    // Exactly limit bytes still fit.
    if (input.size() > limit)
        return AddProblem::TooLarge;
    return AddProblem::None;
}

} // namespace tormel
