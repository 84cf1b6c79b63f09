#include "platform/process/command_line.h"

#include "core/messages/command_line_answer.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace tormel {

std::optional<std::string> readCommandLine(int argc, char **argv)
{
    std::optional<std::string> file;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
            continue;
        }
        // Qt's options are gone by now, and ours were answered: any other one is wrong.
        if (!optionsEnded && argument.size() > 1 && argument.front() == '-') {
            std::fputs(unknownOptionText(argument, japaneseMessages()).c_str(), stderr);
            std::exit(1);
        }
        // An empty argument counts as none, as the quotes of an empty name are skipped.
        if (!file && !argument.empty())
            file = std::string(argument);
    }
    return file;
}

} // namespace tormel
