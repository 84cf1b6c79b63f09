#pragma once
#include "core/files/code_page.h"

#include <string>
#include <string_view>

namespace tormel {

// Every line break of a loaded text made CR LF: LF and a lone CR become CR LF, CR LF
// stays. A lead byte of the code page is copied with the byte after it, whatever that
// is, so a CR or LF that ends a double-byte character is no line break.
std::string adjustLineBreaks(std::string_view text, const CodePage &codePage);

} // namespace tormel
