#include "platform/desktop/window_system.h"

#include <QGuiApplication>

#include <cstdlib>

namespace tormel {

// X11 first, through XWayland in a Wayland session: there the window opens where the
// settings put it. Qt falls back to Wayland when no X server answers. An empty value is
// what Qt treats as unset too.
std::optional<std::string> platformRequest(const char *userChoice, const char *display)
{
    const bool userChose = userChoice && *userChoice;
    const bool hasDisplay = display && *display;
    if (userChose || !hasDisplay)
        return std::nullopt;
    return "xcb;wayland";
}

void requestPlatform()
{
    if (const auto request = platformRequest(std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY")))
        ::setenv("QT_QPA_PLATFORM", request->c_str(), 1);
}

bool compositorPlacesWindows()
{
    return QGuiApplication::platformName().startsWith(QStringLiteral("wayland"));
}

} // namespace tormel
