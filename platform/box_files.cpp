#include "platform/box_files.h"

#include "core/code_page.h"
#include "core/text_file.h"
#include "platform/text_box.h"

#include <cstdint>

namespace tormel {

BoxLoad loadFileIntoBox(TextBox &box, const std::string &path)
{
    // The size is checked before anything is read: a file far over the limit could
    // otherwise exhaust memory on its way to being refused.
    const std::string text = loadTextFile(path, systemCodePage(), static_cast<std::uint64_t>(box.capacity()));
    if (text == box.bytesView())
        return {};
    const std::string_view taken = textBeforeFirstNul(text);
    box.replaceAllBytes(taken);
    return {true, taken.size() != text.size()};
}

void saveBoxToFile(const TextBox &box, const std::string &path)
{
    saveTextFile(path, box.bytesView());
}

} // namespace tormel
