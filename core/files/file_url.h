#pragma once
// Dropped files arrive as file URLs ("file://host/path", percent-encoded). A name is bytes on
// this system, not necessarily UTF-8 (an old Shift_JIS name arrives as %83%65...), so the
// path comes out of the URL byte for byte, never through Unicode.
#include <optional>
#include <string>
#include <string_view>

namespace tormel {

// The local path a file URL names, or nothing when it is no file URL, names another machine
// or holds a NUL. No host, "localhost" and hostName (this machine's name) count as local;
// host names and the scheme are compared without regard to ASCII case.
std::optional<std::string> localPathFromFileUrl(std::string_view url, std::string_view hostName);

// The path of the first URL of a text/uri-list (one URL a line, CR LF or LF, "#" lines are
// comments), as localPathFromFileUrl gives it: nothing when the first URL is no local file.
std::optional<std::string> firstLocalPathOfUriList(std::string_view list, std::string_view hostName);

} // namespace tormel
