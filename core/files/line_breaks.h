#pragma once
#include <string>
#include <string_view>

namespace tormel {

// Every line break of a text made CR LF, as a loaded file's are (see TextFileReader): LF and a
// lone CR become CR LF, CR LF stays; every other byte is kept.
std::string adjustLineBreaks(std::string_view text);

} // namespace tormel
