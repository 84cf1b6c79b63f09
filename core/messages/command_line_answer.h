#pragma once
// --help and --version are answered before anything of the window system starts, so they
// work without a display. Their texts, and the report of a wrong option, speak one language:
// Japanese under a Japanese locale, English otherwise.
#include <optional>
#include <string>
#include <string_view>

namespace tormel {

// Whether the user reads messages in Japanese, by the locale variables in their order of
// precedence (LC_ALL, LC_MESSAGES, LANG; the first that is set and not empty decides).
bool japaneseMessages(const char *lcAll, const char *lcMessages, const char *lang);
// The same from the environment.
bool japaneseMessages();

// The text for the first --help (-h, -?) or --version (-v) before "--", each ending in a line
// break; nothing when the command line asks for neither.
std::optional<std::string> commandLineAnswer(int argc, const char *const *argv, std::string_view version,
                                             bool japanese);

// The report of an option the program does not know, with a pointer to --help.
std::string unknownOptionText(std::string_view option, bool japanese);

} // namespace tormel
