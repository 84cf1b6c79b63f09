#pragma once
// A small reader and writer of profile (INI) files: "[Section]" lines, each followed by
// "Key=Value" lines. Text is taken as bytes; only ASCII letters are compared without regard
// to case.
//
// Reading: a line ends at LF, and a CR just before the LF belongs to the line end. Blanks
// (space, tab) around section names, keys and values are ignored; a value enclosed in
// matching quotes ('...' or "...") is read without them; a CR inside a line ends its value.
// A line whose first non-blank character is ";" is a comment. Lines that are neither a
// section, a key nor a comment are skipped. Only the first section of a name counts, and
// within it the first key of a name; later duplicates are kept in the file but never read
// or written.
//
// Writing replaces the value of the key that reading would find (the line keeps everything
// up to its "=" and its line end), or adds the key after the last non-blank line of the
// section, or adds the section at the end of the file, after a blank line. A value that
// reading would change (blanks at its ends, quotes around it) is written in double quotes.
// Every other byte of the file stays as it was. New lines end the way the file's first line
// ends, CR LF when the file has no line end yet.
#include <span>
#include <string>
#include <string_view>

namespace tormel {

// The value of key in section, at most 2047 bytes; defaultValue when the file, the section
// or the key is missing, or the file cannot be read.
std::string readProfileString(const std::string &path, std::string_view section, std::string_view key,
                              std::string_view defaultValue);

// Sets key in section to value, creating the file, the section or the key as needed, in one
// atomic replacement of the file. False when the file cannot be read or replaced, or when a
// name or the value holds a line break (it would not read back).
bool writeProfileString(const std::string &path, std::string_view section, std::string_view key,
                        std::string_view value);

struct ProfileString {
    std::string_view section;
    std::string_view key;
    std::string_view value;
};

// Sets each of these keys in turn, as writeProfileString would, in one atomic replacement of
// the file: all of them or, when the file cannot be read or replaced or one of them would not
// read back, none.
bool writeProfileStrings(const std::string &path, std::span<const ProfileString> settings);

} // namespace tormel
