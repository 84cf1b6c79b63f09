#pragma once
// The first file of a drop, as the exact bytes of its path.
#include <optional>
#include <string>

class QDragEnterEvent;
class QDropEvent;
class QMimeData;

namespace tormel {

// Read from the drop's own URL list rather than Qt's Unicode URLs, so a name that is no UTF-8
// arrives as its bytes. Nothing when the first URL names no local file.
std::optional<std::string> firstDroppedFile(const QMimeData &drop);

// A drag that brings URLs is taken; the drop then says what it holds.
void acceptFileDrag(QDragEnterEvent &drag);
// The drop's first file, and the drop accepted; nothing, and the drop left alone, without one.
std::optional<std::string> takeDroppedFile(QDropEvent &drop);

} // namespace tormel
