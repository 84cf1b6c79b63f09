/*
 * Narrows a URL step by step, as views into the caller's text: the scheme comes off, then a query
 * or fragment, then the host, and only the path that is left gets percent-decoded. The order
 * matters, since a decoded "%3F" or "%23" belongs to the name and must not be taken for the start
 * of a query or fragment. A URI list is cut down to its first line that is neither blank nor a
 * comment, and that line goes the same way. Every refusal is an empty optional.
 */
#include "core/files/file_url.h"

#include <algorithm>

namespace tormel {
namespace {

char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool equalIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = asciiLower(c);
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Each "%" with two hex digits becomes the byte they spell; a "%" without them stays itself.
std::string percentDecoded(std::string_view text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text, so "%4" at the very end is copied as it stands.
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                bytes += static_cast<char>(high * 16 + low);
                // Together with the loop's own step this passes all three characters: "%83" gives
                // 8 * 16 + 3 = 131, one byte.
                i += 2;
                continue;
            }
        }
        bytes += text[i];
    }
    return bytes;
}

std::string_view trimmedLine(std::string_view line)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!line.empty() && blank(line.front()))
        line.remove_prefix(1);
    while (!line.empty() && blank(line.back()))
        line.remove_suffix(1);
    return line;
}

} // namespace

std::optional<std::string> localPathFromFileUrl(std::string_view url, std::string_view hostName)
{
    constexpr std::string_view scheme = "file:";
    if (url.size() < scheme.size() || !equalIgnoringAsciiCase(url.substr(0, scheme.size()), scheme))
        return std::nullopt;
    std::string_view rest = url.substr(scheme.size());
    // A "?" or "#" in a name is encoded: unencoded, they start a query or a fragment.
    rest = rest.substr(0, rest.find_first_of("?#"));
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const std::size_t slash = rest.find('/');
        if (slash == std::string_view::npos)
            return std::nullopt;
        const std::string_view host = rest.substr(0, slash);
        const bool local = host.empty() || equalIgnoringAsciiCase(host, "localhost")
                           || (!hostName.empty() && equalIgnoringAsciiCase(host, hostName));
        if (!local)
            return std::nullopt;
        // The slash stays, as the first character of an absolute path.
        rest.remove_prefix(slash);
    }
    // "file:/a" gets here without a host and passes; "file:a" is relative and is refused.
    if (!rest.starts_with('/'))
        return std::nullopt;
    std::string path = percentDecoded(rest);
    if (path.find('\0') != std::string::npos)
        return std::nullopt;
    return path;
}

std::optional<std::string> firstLocalPathOfUriList(std::string_view list, std::string_view hostName)
{
    while (!list.empty()) {
        // A last line without LF ends at the end of the list; the clamp below then keeps the
        // removal from going past it.
        const std::size_t end = std::min(list.find('\n'), list.size());
        const std::string_view line = trimmedLine(list.substr(0, end));
        list.remove_prefix(std::min(end + 1, list.size()));
        if (line.empty() || line.front() == '#')
            continue;
        return localPathFromFileUrl(line, hostName);
    }
    return std::nullopt;
}

} // namespace tormel
