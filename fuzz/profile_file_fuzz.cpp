// The settings file as the program meets it: any bytes at all. Reading never fails; what
// the reader gives, the writer takes back and it reads back the same; writing the same
// values again changes no byte; a value without a line break reads back as written; and
// every integer the reader accepts is one the writer can spell.
#include "core/settings/ini_integer.h"
#include "core/settings/profile_file.h"
#include "core/settings/window_settings.h"

#include "fuzz_check.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

// A folder of its own for the settings file under $TMPDIR (fuzz/run.sh points it to memory:
// every write is a rename and an fsync); removed when the fuzzer ends normally.
class ScratchFile {
public:
    ScratchFile()
    {
        const char *base = std::getenv("TMPDIR");
        folder_ = base && *base ? base : "/tmp";
        folder_ += "/tormel-fuzz-XXXXXX";
        if (::mkdtemp(folder_.data()) == nullptr)
            std::abort();
        path_ = folder_ + "/settings.ini";
    }
    ~ScratchFile()
    {
        std::remove(path_.c_str());
        ::rmdir(folder_.c_str());
    }
    const std::string &path() const { return path_; }

private:
    std::string folder_;
    std::string path_;
};

const std::string &settingsPath()
{
    static const ScratchFile file;
    return file.path();
}

void putFile(const std::string &path, std::string_view bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string fileBytes(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

bool hasLineBreak(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

struct Place {
    const char *section;
    const char *key;
};

constexpr std::array<Place, 6> places{{
    {"MainWindow", "Top"},
    {"InputBox", "Height"},
    {"Font1", "Name"},
    {"font2", "STYLE"},
    {"A Section", "A Key"},
    {"x", "y"},
}};

void checkIntegerReader(std::string_view text)
{
    constexpr std::int32_t missing = 12345;
    const std::int32_t value = tormel::readIniInteger(text, missing);
    FUZZ_REQUIRE(tormel::readIniInteger(tormel::writeIniInteger(value), missing - 1) == value);
}

void checkSettingsRoundTrip(const std::string &path)
{
    const tormel::WindowSettings read = tormel::ReadWindowSettings(path, 0);
    FUZZ_REQUIRE(read.Font1.Name.size() <= 2047 && read.Font2.Name.size() <= 2047);

    // The close writes back what the start read: it must not be refused.
    tormel::WriteWindowSettings(path, read);
    FUZZ_REQUIRE(tormel::ReadWindowSettings(path, 0) == read);
    const std::string written = fileBytes(path);
    tormel::WriteWindowSettings(path, read);
    FUZZ_REQUIRE(fileBytes(path) == written);
}

void checkValueRoundTrip(const std::string &path, const Place &place, const std::string &value)
{
    const std::string before = fileBytes(path);
    const bool written = tormel::writeProfileString(path, place.section, place.key, value);
    if (hasLineBreak(value)) {
        FUZZ_REQUIRE(!written);
        FUZZ_REQUIRE(fileBytes(path) == before);
        return;
    }
    FUZZ_REQUIRE(written);
    FUZZ_REQUIRE(tormel::readProfileString(path, place.section, place.key, "\x01missing")
                 == value.substr(0, 2047));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view raw(reinterpret_cast<const char *>(data), size);
    checkIntegerReader(raw);

    FuzzedDataProvider input(data, size);
    const Place &place = places[input.ConsumeIntegralInRange<std::size_t>(0, places.size() - 1)];
    const std::string value = input.ConsumeRandomLengthString(4096);
    const std::string file = input.ConsumeRemainingBytesAsString();

    const std::string &path = settingsPath();
    putFile(path, file);
    checkValueRoundTrip(path, place, value);

    putFile(path, file);
    checkSettingsRoundTrip(path);
    return 0;
}
