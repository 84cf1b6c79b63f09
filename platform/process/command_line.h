#pragma once
// The program's own command line, read after QApplication has taken Qt's options (-style,
// -platform, ...) out of it (--help and --version were answered before, see
// core/messages/command_line_answer.h): "--" ends the options; the file to load is the first argument
// that is not empty, later ones are ignored.
#include <optional>
#include <string>
#include <vector>

namespace tormel {

// Before Qt sees the command line: the first option that is neither the program's nor one Qt
// takes, so that a wrong one is reported even where Qt would end for want of a display.
std::optional<std::string> unknownOptionBeforeQt(int argc, const char *const *argv);

// Writes --help's or --version's answer to standard output; a write that fails (a full disk,
// a closed pipe) is reported on standard error. The process's exit status: 0, or 1.
int printAnswer(const std::string &answer, bool japanese);

// argc and argv as QApplication left them. Reports an option it does not know on the
// terminal and ends the process there; otherwise returns the file named, with the bytes the
// system passed.
std::optional<std::string> readCommandLine(int argc, char **argv);

// The arguments the entry recorded for the window, as the system passed them (already
// split); tests record their own.
void setCommandLineArguments(std::vector<std::string> arguments);
std::optional<std::string> firstCommandLineArgument();

} // namespace tormel
