#include "core/locations/journal_paths.h"

#include "core/locations/companion_path.h"

namespace tormel {

JournalPaths journalPathsBeside(const std::string &programPath)
{
    return {companionPath(programPath, ".tmt"), companionPath(programPath, ".draft"),
            companionPath(programPath, ".ini"), "tormel.tmt", "tormel.ini", ""};
}

} // namespace tormel
