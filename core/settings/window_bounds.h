#pragma once
// Window bounds from the settings file, fitted to the screens there are now: a file from
// another machine, or a damaged one, must not open a window larger than the desktop or
// where no screen shows it.
#include <cstdint>
#include <vector>

namespace tormel {

struct Bounds {
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
    bool operator==(const Bounds &) const = default;
};

// The size is cut to the desktop's (the box around every screen); a window that no screen
// shows any part of moves to the first screen's top left corner. Everything else stays.
// With no screens at all, the bounds stay as they are.
Bounds fitToScreens(Bounds wanted, const std::vector<Bounds> &screens);

} // namespace tormel
