#pragma once
// The program's own command line, read after QApplication has taken Qt's options (-style,
// -platform, ...) out of it (--help and --version were answered before, see
// core/messages/command_line_answer.h): "--" ends the options; the file to load is the first argument
// that is not empty, later ones are ignored.
#include <optional>
#include <string>

namespace tormel {

// argc and argv as QApplication left them. Reports an option it does not know on the
// terminal and ends the process there; otherwise returns the file named, with the bytes the
// system passed.
std::optional<std::string> readCommandLine(int argc, char **argv);

} // namespace tormel
