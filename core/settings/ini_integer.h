#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace tormel {

// An integer value of the settings file. Lenient: blanks at the start, one sign, decimal or
// hexadecimal ("$", "x", "X", "0x", "0X"); anything it does not take whole gives defaultValue.
std::int32_t readIniInteger(std::string_view text, std::int32_t defaultValue);

// Decimal, "-" for negative values, no "+" and no leading zeros.
std::string writeIniInteger(std::int32_t value);

} // namespace tormel
