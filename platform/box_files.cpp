#include "platform/box_files.h"

#include "core/code_page.h"
#include "core/text_file.h"
#include "platform/text_box.h"

namespace tormel {

BoxLoad loadFileIntoBox(TextBox &box, const std::string &path)
{
    const std::string text = loadTextFile(path, systemCodePage());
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
