#pragma once

namespace tormel {

// The byte rules of an 8-bit text encoding that the text rules need: which bytes open a
// double-byte character.
struct CodePage {
    const char *name;
    bool (*isLeadByte)(unsigned char);
};

// UTF-8: no byte opens a double-byte character.
const CodePage &utf8CodePage();
// Code page 932 (Shift_JIS): lead bytes 0x81-0x9F and 0xE0-0xFC.
const CodePage &shiftJisCodePage();
// The code page of text on this system: UTF-8 on Linux.
const CodePage &systemCodePage();

} // namespace tormel
