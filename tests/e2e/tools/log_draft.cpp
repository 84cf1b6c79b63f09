// What the journal's change log holds, for the e2e scripts: the input box's draft (printed
// byte for byte; status 1 when the log holds none), or with --edits the number of the memory
// box's edits that the journal lacks.
//   log_draft LOG JOURNAL [--edits]
#include "core/files/file_identity.h"
#include "core/files/text_file.h"
#include "core/journal/change_log.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

int main(int argc, char **argv)
{
    if (argc < 3)
        return 2;
    std::string log;
    if (std::filesystem::exists(argv[1]))
        log = tormel::readWholeFile(argv[1]);
    const tormel::LogReplay replay = tormel::replayLog(log, argv[2], tormel::fileIdentity(argv[2]));
    if (argc > 3 && std::strcmp(argv[3], "--edits") == 0) {
        std::printf("%zu\n", replay.edits.size());
        return 0;
    }
    if (!replay.input)
        return 1;
    std::fwrite(replay.input->data(), 1, replay.input->size(), stdout);
    return 0;
}
