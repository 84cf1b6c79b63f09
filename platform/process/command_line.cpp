#include "platform/process/command_line.h"

#include "core/messages/command_line_answer.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace tormel {

namespace {

// Qt's own options on Linux (QGuiApplication, QApplication, the xcb platform), each with
// "-" or "--"; those that take a value take it as the next argument or after "=".
constexpr std::array<std::string_view, 17> qtOptionsWithValue{
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "geometry", "qwindowtitle",
    "title", "qwindowicon", "icon", "session", "style", "stylesheet", "display", "name", "visual", "qmljsdebugger"};
constexpr std::array<std::string_view, 6> qtFlags{"reverse", "widgetcount", "testability", "nograb", "dograb", "sync"};

bool oneOf(std::string_view name, auto const &names)
{
    for (std::string_view known : names) {
        if (name == known)
            return true;
    }
    return false;
}

} // namespace

std::optional<std::string> unknownOptionBeforeQt(int argc, const char *const *argv)
{
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument == "--")
            break;
        if (argument == "--add") {
            ++i;
            continue;
        }
        if (argument.size() < 2 || argument.front() != '-')
            continue;
        std::string_view name = argument.substr(argument.starts_with("--") ? 2 : 1);
        const auto equals = name.find('=');
        if (equals != std::string_view::npos) {
            if (oneOf(name.substr(0, equals), qtOptionsWithValue))
                continue;
        } else if (oneOf(name, qtOptionsWithValue)) {
            ++i;
            continue;
        } else if (oneOf(name, qtFlags)) {
            continue;
        }
        return std::string(argument);
    }
    return std::nullopt;
}

int printAnswer(const std::string &answer, bool japanese)
{
    errno = 0;
    if (std::fputs(answer.c_str(), stdout) >= 0 && std::fflush(stdout) == 0)
        return 0;
    std::fputs(writeFailureText(std::strerror(errno != 0 ? errno : EIO), japanese).c_str(), stderr);
    return 1;
}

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

namespace {

std::vector<std::string> recordedArguments;

} // namespace

void setCommandLineArguments(std::vector<std::string> arguments)
{
    recordedArguments = std::move(arguments);
}

std::optional<std::string> firstCommandLineArgument()
{
    if (recordedArguments.empty())
        return std::nullopt;
    return recordedArguments.front();
}

} // namespace tormel
