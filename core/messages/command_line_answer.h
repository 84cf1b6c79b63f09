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

// Why `tormel --add` filed nothing, or what became of the note; detail is the reason a save
// gave (NotSaved), unused otherwise. One line, ending in a line break.
enum class AddFailure { NothingToAdd, TooLarge, JournalTooLarge, NotSaved, CopyNotSaved, CopyClosing, NoAnswer };
std::string addFailureText(AddFailure failure, std::string_view detail, bool japanese);

// The report of --help's or --version's answer that did not reach standard output.
std::string writeFailureText(std::string_view reason, bool japanese);

} // namespace tormel
