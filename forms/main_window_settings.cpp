/*
 * Hands stored settings to the window's parts and collects them again; the two functions mirror
 * each other, so a setting added to one needs its counterpart in the other.
 */
#include "forms/main_window_settings.h"

#include "platform/find/find_bar.h"
#include "platform/fonts/box_font_copy.h"
#include "platform/window/window_placement.h"

#include <QAction>

namespace tormel {

void applyWindowSettings(const WindowSettings &settings, const MainWindowParts &window)
{
    window.placement.apply(settings);
    setSettingsFont(window.inputBox, settings.Font1);
    setSettingsFont(window.memoryBox, settings.Font2);
    window.findBar.setRules(settings.Search);
    window.wordWrap.setChecked(settings.WordWrap);
}

WindowSettings windowSettingsOf(const MainWindowParts &window)
{
    WindowSettings settings;
    // Placement fills its share of the struct passed to it, whereas the other values are returned
    // and assigned here.
    window.placement.capture(settings);
    settings.Font1 = settingsFontOf(window.inputBox);
    settings.Font2 = settingsFontOf(window.memoryBox);
    settings.Search = window.findBar.rules();
    settings.WordWrap = window.wordWrap.isChecked();
    return settings;
}

} // namespace tormel
