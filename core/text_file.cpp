#include "core/text_file.h"

#include "core/atomic_write.h"
#include "core/line_breaks.h"
#include "core/read_only_file.h"

namespace tormel {

std::string readWholeFile(const std::string &path, std::uint64_t limit)
{
    return ReadOnlyFile(path).readAll(limit);
}

std::string loadTextFile(const std::string &path, const CodePage &codePage, std::uint64_t limit)
{
    std::string bytes = readWholeFile(path, limit);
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
