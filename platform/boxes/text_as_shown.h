#pragma once
// A box's bytes as the characters it shows: what an input method is told about the text
// around the caret, and what its positions count.
#include <QString>

#include <string_view>

namespace tormel {

// UTF-8 decoded the way the box's editor splits it into characters: a well-formed sequence
// is one character; every other byte (a stray continuation byte, a lead byte without its
// continuation, an overlong form, a surrogate, beyond U+10FFFF) is one character of its own,
// shown as U+FFFD. Cut anywhere at the start of a character, the pieces decode to the same
// characters as the whole.
QString textAsShown(std::string_view bytes);

// Whether a byte can only continue a sequence, so never starts a character.
constexpr bool isContinuationByte(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

} // namespace tormel
