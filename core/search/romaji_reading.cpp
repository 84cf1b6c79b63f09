#include "core/search/romaji_reading.h"

#include <migemo.h>

#include <sys/stat.h>

namespace tormel {

std::optional<std::string> RomajiReading::missing(const std::string &dictionary)
{
    struct stat info {};
    if (::stat(dictionary.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return "ローマ字の辞書 " + dictionary + " がありません (パッケージ cmigemo-common)";
    return std::nullopt;
}

std::unique_ptr<RomajiReading> RomajiReading::open(const std::string &dictionary, std::string *why)
{
    // migemo_open takes a missing dictionary quietly and then reads nothing.
    if (const auto reason = missing(dictionary)) {
        *why = *reason;
        return nullptr;
    }
    migemo *reading = migemo_open(dictionary.c_str());
    if (!reading || !migemo_is_enable(reading)) {
        if (reading)
            migemo_close(reading);
        *why = "ローマ字の辞書 " + dictionary + " を読めません";
        return nullptr;
    }
    // Its patterns in the syntax the matcher reads: groups that capture nothing.
    migemo_set_operator(reading, MIGEMO_OPINDEX_OR, reinterpret_cast<const unsigned char *>("|"));
    migemo_set_operator(reading, MIGEMO_OPINDEX_NEST_IN, reinterpret_cast<const unsigned char *>("(?:"));
    migemo_set_operator(reading, MIGEMO_OPINDEX_NEST_OUT, reinterpret_cast<const unsigned char *>(")"));
    migemo_set_operator(reading, MIGEMO_OPINDEX_SELECT_IN, reinterpret_cast<const unsigned char *>("["));
    migemo_set_operator(reading, MIGEMO_OPINDEX_SELECT_OUT, reinterpret_cast<const unsigned char *>("]"));
    migemo_set_operator(reading, MIGEMO_OPINDEX_NEWLINE, reinterpret_cast<const unsigned char *>("\\s*"));
    return std::unique_ptr<RomajiReading>(new RomajiReading(reading));
}

RomajiReading::~RomajiReading()
{
    migemo_close(migemo_);
}

std::string RomajiReading::patternFor(std::string_view romaji) const
{
    if (romaji.empty())
        return {};
    const std::string query(romaji);
    unsigned char *pattern = migemo_query(migemo_, reinterpret_cast<const unsigned char *>(query.c_str()));
    if (!pattern)
        return {};
    std::string result(reinterpret_cast<const char *>(pattern));
    migemo_release(migemo_, pattern);
    return result;
}

} // namespace tormel
