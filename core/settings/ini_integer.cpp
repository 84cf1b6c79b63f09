/*
 * Converts settings text to 32-bit integers and back. Reading drops leading blanks and one sign,
 * then the prefix decides whether the decimal or the hexadecimal parser takes the rest. A failure
 * at any step travels up as an empty optional, and only the outermost function turns it into the
 * caller's default.
 */
#include "core/settings/ini_integer.h"

#include <optional>

namespace tormel {
namespace {

std::optional<unsigned> hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<unsigned>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<unsigned>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<unsigned>(c - 'A' + 10);
    return std::nullopt;
}

// The 32 bits of at most eight significant hexadecimal digits; leading zeros are free.
std::optional<std::uint32_t> parseHex(std::string_view digits)
{
    if (digits.empty())
        return std::nullopt;
    std::uint32_t value = 0;
    int significant = 0;
    for (const char c : digits) {
        const auto digit = hexDigit(c);
        if (!digit)
            return std::nullopt;
        // Counting starts at the first non-zero digit, so "$0000000012" gives 18, while a ninth
        // counted digit is refused before the shift could push the top bits out.
        if (value != 0 || *digit != 0)
            ++significant;
        if (significant > 8)
            return std::nullopt;
        value = value << 4 | *digit;
    }
    return value;
}

std::optional<std::int32_t> parseDecimal(std::string_view digits, bool negative)
{
    if (digits.empty())
        return std::nullopt;
    // One more than the largest magnitude, so any longer run of digits stops early.
    constexpr std::int64_t limit = std::int64_t{1} << 31;
    std::int64_t magnitude = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        magnitude = magnitude * 10 + (c - '0');
        // Checked after every digit, so the 64-bit magnitude never grows past ten times the limit
        // plus nine.
        if (magnitude > limit)
            return std::nullopt;
    }
    if (negative)
        return static_cast<std::int32_t>(-magnitude);
    // The limit itself fits only with a minus sign: "-2147483648" is taken, "2147483648" is not.
    if (magnitude == limit)
        return std::nullopt;
    return static_cast<std::int32_t>(magnitude);
}

std::optional<std::int32_t> parse(std::string text)
{
    if (text.size() > 2 && (text.starts_with("0x") || text.starts_with("0X")))
        text.replace(0, 2, "$");
    std::string_view rest = text;
    while (rest.starts_with(' '))
        rest.remove_prefix(1);
    bool negative = false;
    // Only one sign is removed; in "+-5" the second one reaches the digit check and fails the
    // whole text.
    if (rest.starts_with('-') || rest.starts_with('+')) {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }
    std::size_t prefix = 0;
    if (rest.starts_with("0x") || rest.starts_with("0X"))
        prefix = 2;
    else if (rest.starts_with('$') || rest.starts_with('x') || rest.starts_with('X'))
        prefix = 1;
    if (prefix == 0)
        return parseDecimal(rest, negative);
    // The digits are a bit pattern, not a magnitude, so "$FFFFFFFF" and "-$1" both give -1. A
    // prefix with no digits after it fails.
    const auto bits = parseHex(rest.substr(prefix));
    if (!bits)
        return std::nullopt;
    // Two's complement, negated by a "-" with wrap-around ($80000000 stays the smallest value).
    return static_cast<std::int32_t>(negative ? 0u - *bits : *bits);
}

} // namespace

std::int32_t readIniInteger(std::string_view text, std::int32_t defaultValue)
{
    return parse(std::string(text)).value_or(defaultValue);
}

std::string writeIniInteger(std::int32_t value)
{
    return std::to_string(value);
}

} // namespace tormel
