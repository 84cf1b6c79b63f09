#pragma once
// Realistic memory-box text for the benchmarks: newest-first entries of Japanese and ASCII
// lines, CR LF throughout, always the same bytes for the same size.
#include <cstddef>
#include <string>

namespace tormel::bench {

// Entries up to exactly `size` bytes; the last one is cut short, at a character.
std::string memoryText(std::size_t size);

// An input of exactly `size` bytes, Japanese and ASCII, with CR LF line breaks; never ends
// inside a character.
std::string inputText(std::size_t size);

} // namespace tormel::bench
