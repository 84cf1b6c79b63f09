#pragma once
#include "core/settings/font_spec.h"
#include "core/search/search_rules.h"

#include <cstdint>
#include <string>

namespace tormel {

// What the settings file carries from one run to the next.
struct WindowSettings {
    std::int32_t Top = 0;
    std::int32_t Left = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::int32_t InputBoxHeight = 0;
    FontSpec Font1; // input box
    FontSpec Font2; // memory box
    // Our own section after the eleven keys above: the find bar's rules and word wrap.
    SearchRules Search;
    bool WordWrap = false;
    bool operator==(const WindowSettings &) const = default;
};

// Never fails: a missing file, section or key, or a value that does not parse, takes its
// default key by key. The styles default to defaultStyle; the colours are left as
// FontSpec makes them. A path without a directory is looked up in the configuration folder.
WindowSettings ReadWindowSettings(const std::string &path, std::uint8_t defaultStyle);

// Writes the keys in order (the eleven window keys, then the options), in one replacement of
// the file; where that fails, each on its own. Throws EIniFileException ("<path> に書き込めません")
// at the first key that cannot be written; the keys before it stay written, the ones after it
// are not tried. A path without a directory goes to the configuration folder, which is
// created when missing.
void WriteWindowSettings(const std::string &path, const WindowSettings &settings);

} // namespace tormel
