#pragma once
// What the settings file says of the main window, to and from the window's parts: its bounds
// and the input box's height, both boxes' fonts, the find bar's toggles, word wrap.
#include "core/settings/window_settings.h"

#include <cstdint>

class QAction;

namespace tormel {

class FindBar;
class TextBox;
class WindowPlacement;

// The window's own font is plain: its style is what the settings file's styles default to.
inline constexpr std::uint8_t windowFontStyle = 0;

struct MainWindowParts {
    WindowPlacement &placement;
    TextBox &inputBox;
    TextBox &memoryBox;
    FindBar &findBar;
    QAction &wordWrap;  // the menu item: checking it does not wrap the boxes yet
};

void applyWindowSettings(const WindowSettings &settings, const MainWindowParts &window);
WindowSettings windowSettingsOf(const MainWindowParts &window);

} // namespace tormel
