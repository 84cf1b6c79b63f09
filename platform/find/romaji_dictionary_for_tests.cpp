/*
 * Chooses the romaji dictionary's path; an unset, empty or relative variable gives the default,
 * and neither path is opened here.
 */
#include "platform/find/romaji_dictionary_for_tests.h"

#include "core/search/romaji_reading.h"

#include <cstdlib>

namespace tormel {

std::string romajiDictionaryInUse()
{
    const char *path = std::getenv("TORMEL_TEST_ROMAJI_DICTIONARY");
    return path && path[0] == '/' ? std::string(path) : std::string(RomajiReading::debianDictionary);
}

} // namespace tormel
