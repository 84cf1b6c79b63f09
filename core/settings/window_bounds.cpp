/*
 * Fits a window to the desktop in two steps: limit its size to the box around the screens, then
 * move it if no screen overlaps it.
 */
#include "core/settings/window_bounds.h"

#include <algorithm>

namespace tormel {
namespace {

bool overlap(const Bounds &a, const Bounds &b)
{
    // Strict comparisons: a window that merely touches a screen's edge is not on it.
    return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height
           && b.top < a.top + a.height;
}

} // namespace

Bounds fitToScreens(Bounds wanted, const std::vector<Bounds> &screens)
{
    if (screens.empty())
        return wanted;
    std::int64_t left = screens.front().left, top = screens.front().top;
    std::int64_t right = left, bottom = top;
    for (const Bounds &screen : screens) {
        left = std::min(left, screen.left);
        top = std::min(top, screen.top);
        right = std::max(right, screen.left + screen.width);
        bottom = std::max(bottom, screen.top + screen.height);
    }
    // Cutting comes before the overlap test because it can pull a window off screen: left -5000,
    // width 8000 cut to 1920 ends at -3080.
    wanted.width = std::min(wanted.width, right - left);
    wanted.height = std::min(wanted.height, bottom - top);
    const bool shown = std::any_of(screens.begin(), screens.end(),
                                   [&](const Bounds &screen) { return overlap(wanted, screen); });
    if (!shown) {
        wanted.left = screens.front().left;
        wanted.top = screens.front().top;
    }
    return wanted;
}

} // namespace tormel
