#include "core/settings/profile_file.h"

#include "core/files/atomic_write.h"
#include "core/messages/errors.h"
#include "core/files/read_only_file.h"

#include <exception>
#include <optional>
#include <vector>

namespace tormel {
namespace {

constexpr std::size_t maxValueBytes = 2047;

// One line of the file: its text [begin, end), then its line end [end, next).
struct Line {
    std::size_t begin;
    std::size_t end;
    std::size_t next;
};

std::vector<Line> splitLines(std::string_view text)
{
    std::vector<Line> lines;
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t lineFeed = text.find('\n', begin);
        if (lineFeed == std::string_view::npos) {
            lines.push_back({begin, text.size(), text.size()});
            break;
        }
        const std::size_t end = lineFeed > begin && text[lineFeed - 1] == '\r' ? lineFeed - 1 : lineFeed;
        lines.push_back({begin, end, lineFeed + 1});
        begin = lineFeed + 1;
    }
    return lines;
}

std::string_view lineText(std::string_view text, const Line &line)
{
    return text.substr(line.begin, line.end - line.begin);
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view trim(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

enum class LineKind { Section, Key, Other };

struct ParsedLine {
    LineKind kind = LineKind::Other;
    std::string_view name; // section name or key, without blanks
    std::size_t valueStart = 0; // keys: offset of the value within the line, just after "="
};

ParsedLine parseLine(std::string_view line)
{
    const std::string_view text = trim(line);
    if (text.empty() || text.front() == ';')
        return {};
    if (text.front() == '[') {
        const std::size_t close = text.find(']');
        if (close != std::string_view::npos)
            return {LineKind::Section, trim(text.substr(1, close - 1))};
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return {};
    return {LineKind::Key, trim(line.substr(0, equals)), equals + 1};
}

std::string_view unquote(std::string_view value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

// Where a key is, or would go, in a file's lines.
struct Location {
    std::optional<std::size_t> section;     // the line of the first section of that name
    std::optional<std::size_t> key;         // the line of the first key of that name in it
    std::size_t lastContentLine = 0;        // the section's last non-blank line
};

Location locate(std::string_view text, const std::vector<Line> &lines, std::string_view section,
                std::string_view key)
{
    Location location;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view content = lineText(text, lines[i]);
        const ParsedLine parsed = parseLine(content);
        if (!location.section) {
            if (parsed.kind == LineKind::Section && equalIgnoringCase(parsed.name, section)) {
                location.section = i;
                location.lastContentLine = i;
            }
            continue;
        }
        if (parsed.kind == LineKind::Section)
            break;
        if (!trim(content).empty())
            location.lastContentLine = i;
        if (!location.key && parsed.kind == LineKind::Key && equalIgnoringCase(parsed.name, key))
            location.key = i;
    }
    return location;
}

// The whole file; empty when it does not exist, nothing when it cannot be read (no access,
// no regular file, too large for the memory there is).
std::optional<std::string> readFileBytes(const std::string &path)
{
    const ReadOnlyFile file(path);
    if (!file.isOpen())
        return file.missing() ? std::optional<std::string>(std::string()) : std::nullopt;
    try {
        return file.readAll(noSizeLimit);
    } catch (const EFOpenError &) {
        return std::nullopt;
    }
}

std::string lineEndOf(std::string_view text)
{
    const std::size_t lineFeed = text.find('\n');
    if (lineFeed != std::string_view::npos && (lineFeed == 0 || text[lineFeed - 1] != '\r'))
        return "\n";
    return "\r\n";
}

bool hasLineBreak(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// A value that reading would change (blanks at its ends, or enclosed in quotes) goes in
// double quotes, which reading takes off again.
std::string spelledValue(std::string_view value)
{
    if (unquote(trim(value)) == value)
        return std::string(value);
    return "\"" + std::string(value) + "\"";
}

std::string lookUpValue(const std::string &path, std::string_view section, std::string_view key,
                        std::string_view defaultValue)
{
    const auto text = readFileBytes(path);
    if (!text)
        return std::string(defaultValue.substr(0, maxValueBytes));
    const std::vector<Line> lines = splitLines(*text);
    const Location location = locate(*text, lines, section, key);
    if (!location.key)
        return std::string(defaultValue.substr(0, maxValueBytes));
    const std::string_view content = lineText(*text, lines[*location.key]);
    std::string_view value = content.substr(parseLine(content).valueStart);
    // A CR that is no line end (an old Mac file, a damaged one) ends the value as well: a
    // value holding one could never be written back.
    value = unquote(trim(value.substr(0, value.find('\r'))));
    return std::string(value.substr(0, maxValueBytes));
}

// Sets the key within the file's text as writeProfileString describes; false when a name or
// the value holds a line break.
bool setProfileString(std::string &text, std::string_view section, std::string_view key, std::string_view value)
{
    if (hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value))
        return false;
    const std::vector<Line> lines = splitLines(text);
    const Location location = locate(text, lines, section, key);
    const std::string lineEnd = lineEndOf(text);
    const std::string spelled = spelledValue(value);
    const std::string entry = std::string(key) + "=" + spelled;

    if (location.key) {
        // The key keeps its spelling and everything else up to its "=".
        const Line &line = lines[*location.key];
        const std::size_t valueStart = line.begin + parseLine(lineText(text, line)).valueStart;
        text.replace(valueStart, line.end - valueStart, spelled);
    } else if (location.section) {
        const Line &last = lines[location.lastContentLine];
        const std::string before = last.end == last.next ? lineEnd : std::string();
        text.insert(last.next, before + entry + lineEnd);
    } else {
        std::string addition;
        if (!text.empty()) {
            if (text.back() != '\n')
                addition += lineEnd;
            if (!trim(lineText(text, lines.back())).empty())
                addition += lineEnd;
        }
        text.append(addition + "[" + std::string(section) + "]" + lineEnd + entry + lineEnd);
    }
    return true;
}

bool putValues(const std::string &path, std::span<const ProfileString> settings)
{
    auto text = readFileBytes(path);
    if (!text)
        return false;
    for (const ProfileString &setting : settings) {
        if (!setProfileString(*text, setting.section, setting.key, setting.value))
            return false;
    }
    try {
        writeFileAtomically(path, *text);
    } catch (const Exception &) {
        return false;
    }
    return true;
}

} // namespace

// Settings are read leniently and a failed write is answered by the caller: whatever stops
// the work (a file too large for the memory there is included) counts as a file that cannot
// be read, and the file is never replaced then.
std::string readProfileString(const std::string &path, std::string_view section, std::string_view key,
                              std::string_view defaultValue)
{
    try {
        return lookUpValue(path, section, key, defaultValue);
    } catch (const std::exception &) {
        return std::string(defaultValue.substr(0, maxValueBytes));
    }
}

bool writeProfileString(const std::string &path, std::string_view section, std::string_view key,
                        std::string_view value)
{
    const ProfileString setting{section, key, value};
    return writeProfileStrings(path, std::span(&setting, 1));
}

bool writeProfileStrings(const std::string &path, std::span<const ProfileString> settings)
{
    try {
        return putValues(path, settings);
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace tormel
