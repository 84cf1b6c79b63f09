#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace tormel {

constexpr std::uint8_t fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8;

// A font colour: the desktop's window-text colour, or a fixed RGB colour.
struct Color {
    bool windowText = true;
    std::uint32_t rgb = 0; // 0xRRGGBB, used when !windowText

    static constexpr Color WindowText() { return {}; }
    static constexpr Color Rgb(std::uint32_t rgb) { return {false, rgb}; }
    bool operator==(const Color &) const = default;
};

inline constexpr Color clWindowText = Color::WindowText();
inline constexpr Color clBlack = Color::Rgb(0x000000);

// The face and size in points both boxes have until the settings file names others, and
// that a reset returns to.
struct DefaultFont {
    std::string_view name;
    std::int32_t size;
};
inline constexpr DefaultFont defaultBoxFont{"FixedSys", 14};

// The font of one box. Style bits 4 to 7 mean nothing to the font but are kept as read.
// Color lives only while the program runs; the settings file never holds it.
struct FontSpec {
    std::string Name;
    std::int32_t Size = 0; // points
    std::uint8_t Style = 0;
    tormel::Color Color;
    bool operator==(const FontSpec &) const = default;
};

} // namespace tormel
