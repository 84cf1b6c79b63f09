#pragma once
// The first file of a drop, as the exact bytes of its path.
#include <optional>
#include <string>

class QMimeData;

namespace tormel {

// Read from the drop's own URL list rather than Qt's Unicode URLs, so a name that is no UTF-8
// arrives as its bytes. Nothing when the first URL names no local file.
std::optional<std::string> firstDroppedFile(const QMimeData &drop);

} // namespace tormel
