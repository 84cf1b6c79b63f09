#pragma once
// A seam for the end-to-end tests only: the romaji dictionary from the environment variable
// TORMEL_TEST_ROMAJI_DICTIONARY (an absolute path), so that a test can hand the real program
// a damaged one without touching the system's. Users never set it.
#include <string>

namespace tormel {

// The variable's path when it is set and absolute, else Debian's dictionary.
std::string romajiDictionaryInUse();

} // namespace tormel
