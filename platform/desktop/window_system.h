#pragma once
// The window system: which of Qt's platforms to ask for before the application object
// exists, and what the one we got lets the program do with its window.
#include <optional>
#include <string>

namespace tormel {

// The platform list to ask Qt for, or nothing to leave the choice to Qt. userChoice is the
// user's QT_QPA_PLATFORM and display the X display's name, each null when unset.
std::optional<std::string> platformRequest(const char *userChoice, const char *display);

// Puts platformRequest's answer for this process's environment into QT_QPA_PLATFORM.
// Call before QApplication.
void requestPlatform();

// True on a native Wayland connection: the compositor places the window and never says
// where, so a position can neither be set nor read back.
bool compositorPlacesWindows();

} // namespace tormel
