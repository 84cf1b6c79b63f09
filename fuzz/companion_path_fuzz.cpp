// The companion path of any program path: only an extension of the file name is replaced,
// and a companion's companion is the program's own.
#include "core/locations/companion_path.h"

#include "fuzz_check.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view programPath(reinterpret_cast<const char *>(data), size);
    const std::string_view name = programPath.substr(programPath.rfind('/') + 1);
    for (const std::string_view extension : {".tmt", ".ini"}) {
        const std::string companion = tormel::companionPath(programPath, extension);
        FUZZ_REQUIRE(companion.ends_with(extension));
        const std::string_view stem = std::string_view(companion).substr(0, companion.size() - extension.size());
        FUZZ_REQUIRE(programPath.starts_with(stem));

        // What was dropped is one extension: a dot and what follows it in the file name.
        const std::string_view dropped = programPath.substr(stem.size());
        if (dropped.empty()) {
            FUZZ_REQUIRE(name.find('.', 1) == std::string_view::npos);
        } else {
            FUZZ_REQUIRE(dropped.front() == '.');
            FUZZ_REQUIRE(dropped.find_first_of("./", 1) == std::string_view::npos);
            FUZZ_REQUIRE(!stem.empty() && stem.back() != '/');
        }

        // A program file has a name, so its companions all share one stem.
        if (!name.empty()) {
            const std::string_view other = extension == ".tmt" ? ".ini" : ".tmt";
            FUZZ_REQUIRE(tormel::companionPath(companion, other) == tormel::companionPath(programPath, other));
        }
    }
    return 0;
}
