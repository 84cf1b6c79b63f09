#pragma once
class QWidget;

namespace tormel {

// Brings a top-level window to the front: restored when minimised, raised and activated.
// While one of the program's modal windows is open, that window comes to the front with it.
void bringToFront(QWidget &window);

} // namespace tormel
