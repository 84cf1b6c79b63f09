#include "core/settings/window_settings.h"

#include "core/messages/errors.h"
#include "core/settings/ini_integer.h"
#include "core/settings/profile_file.h"
#include "core/locations/profile_path.h"

#include <array>
#include <string_view>
#include <variant>

namespace tormel {
namespace {

// The member a key sets; its type says how the value is read and written
// (an integer, a face name, or a style byte).
using Member = std::variant<std::int32_t *, std::string *, std::uint8_t *, bool *>;

struct SettingsKey {
    std::string_view section;
    std::string_view key;
    Member (*member)(WindowSettings &);
    std::string_view defaultText;  // what the reader returns for a missing key
    std::int32_t defaultInteger;   // integer keys; a style defaults to the caller's style
};

// In the order the keys are read, applied and written.
constexpr std::array<SettingsKey, 16> settingsKeys{{
    {"MainWindow", "Top", [](WindowSettings &s) -> Member { return &s.Top; }, "", 0},
    {"MainWindow", "Left", [](WindowSettings &s) -> Member { return &s.Left; }, "", 0},
    {"MainWindow", "Width", [](WindowSettings &s) -> Member { return &s.Width; }, "", 300},
    {"MainWindow", "Height", [](WindowSettings &s) -> Member { return &s.Height; }, "", 287},
    {"InputBox", "Height", [](WindowSettings &s) -> Member { return &s.InputBoxHeight; }, "", 61},
    {"Font1", "Name", [](WindowSettings &s) -> Member { return &s.Font1.Name; }, defaultBoxFont.name, 0},
    {"Font1", "Size", [](WindowSettings &s) -> Member { return &s.Font1.Size; }, "", defaultBoxFont.size},
    {"Font1", "Style", [](WindowSettings &s) -> Member { return &s.Font1.Style; }, "", 0},
    {"Font2", "Name", [](WindowSettings &s) -> Member { return &s.Font2.Name; }, defaultBoxFont.name, 0},
    {"Font2", "Size", [](WindowSettings &s) -> Member { return &s.Font2.Size; }, "", defaultBoxFont.size},
    {"Font2", "Style", [](WindowSettings &s) -> Member { return &s.Font2.Style; }, "", 0},
    {"Options", "IgnoreCase", [](WindowSettings &s) -> Member { return &s.Search.ignoreCase; }, "", 1},
    {"Options", "IgnoreWidth", [](WindowSettings &s) -> Member { return &s.Search.ignoreWidth; }, "", 1},
    {"Options", "KanaAlike", [](WindowSettings &s) -> Member { return &s.Search.kanaAlike; }, "", 0},
    {"Options", "Romaji", [](WindowSettings &s) -> Member { return &s.Search.romaji; }, "", 0},
    {"Options", "WordWrap", [](WindowSettings &s) -> Member { return &s.WordWrap; }, "", 0},
}};

template <class... Handlers> struct Overloaded : Handlers... {
    using Handlers::operator()...;
};
// Spelled out for compilers without aggregate deduction (clang before 17).
template <class... Handlers> Overloaded(Handlers...) -> Overloaded<Handlers...>;

} // namespace

WindowSettings ReadWindowSettings(const std::string &path, std::uint8_t defaultStyle)
{
    const std::string file = resolveProfilePath(path);
    WindowSettings settings;
    for (const SettingsKey &entry : settingsKeys) {
        const std::string text = readProfileString(file, entry.section, entry.key, entry.defaultText);
        std::visit(Overloaded{
                       [&](std::int32_t *value) { *value = readIniInteger(text, entry.defaultInteger); },
                       [&](std::string *name) { *name = text; },
                       // Only the low eight bits count: 256 is plain, -1 is every bit.
                       [&](std::uint8_t *style) {
                           *style = static_cast<std::uint8_t>(readIniInteger(text, defaultStyle) & 0xFF);
                       },
                       [&](bool *on) { *on = readIniInteger(text, entry.defaultInteger) != 0; },
                   },
                   entry.member(settings));
    }
    return settings;
}

void WriteWindowSettings(const std::string &path, const WindowSettings &settings)
{
    const std::string file = resolveProfilePathForWriting(path);
    WindowSettings values = settings;
    std::array<std::string, settingsKeys.size()> texts;
    std::array<ProfileString, settingsKeys.size()> entries;
    for (std::size_t i = 0; i < settingsKeys.size(); ++i) {
        const SettingsKey &entry = settingsKeys[i];
        texts[i] = std::visit(Overloaded{
                                  [](std::int32_t *value) { return writeIniInteger(*value); },
                                  [](std::string *name) { return *name; },
                                  [](std::uint8_t *style) { return writeIniInteger(*style); },
                                  [](bool *on) { return writeIniInteger(*on ? 1 : 0); },
                              },
                              entry.member(values));
        entries[i] = {entry.section, entry.key, texts[i]};
    }
    // One replacement of the file for all keys: each replacement waits for the disk twice.
    if (writeProfileStrings(file, entries))
        return;
    // Where that fails, key by key, so that the keys before the one that fails stay written.
    for (const ProfileString &entry : entries) {
        if (!writeProfileString(file, entry.section, entry.key, entry.value))
            throw EIniFileException(path + " に書き込めません");
    }
}

} // namespace tormel
