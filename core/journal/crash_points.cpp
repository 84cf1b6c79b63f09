/*
 * Compares the step reached with the environment's choice; SIGKILL cannot be caught, so no
 * destructor or handler runs afterwards.
 */
#include "core/journal/crash_points.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace tormel {

bool crashPointIs(const char *step)
{
    const char *chosen = std::getenv("TORMEL_CRASH_AT");
    return chosen != nullptr && std::strcmp(chosen, step) == 0;
}

void crashPoint(const char *step)
{
    if (crashPointIs(step))
        ::kill(::getpid(), SIGKILL);
}

} // namespace tormel
