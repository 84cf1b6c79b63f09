#pragma once
// A box's bytes as the text Qt is given: what a screen reader reads and what an input method
// is told about the text around the caret. Every offset either of them gets counts the
// UTF-16 units of this text, so it must split the bytes exactly where the box does.
#include <QString>

#include <cstddef>
#include <string_view>
#include <vector>

namespace tormel {

// UTF-8 split into characters as the box's editor splits it, for its caret, its drawing and
// its count of UTF-16 units (QScintilla 2.13, Scintilla's UTF8Classify): a well-formed
// sequence is one character, including a real U+FFFD; a character outside the Basic
// Multilingual Plane is two units. Every other byte is one character of its own, shown as
// U+FFFD: a stray continuation byte, a lead byte without its continuation, an overlong form,
// a surrogate, beyond U+10FFFF, and also each byte of a noncharacter (U+FDD0..U+FDEF and
// every U+xFFFE, U+xFFFF), which the editor takes apart byte by byte. Cut anywhere at the
// start of a character, the pieces decode to the same characters as the whole.
QString boxText(std::string_view bytes);

// Where the bytes hold a noncharacter, in order. The editor's index of where each line starts
// in UTF-16 units takes each as one character (two outside the Basic Multilingual Plane),
// though its caret and its count within a line take it byte by byte, as boxText() does: a
// line after one starts two units later than that index says.
std::vector<std::size_t> noncharacterPositions(std::string_view bytes);

// Whether a byte can only continue a sequence, so never starts a character.
constexpr bool isContinuationByte(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

} // namespace tormel
