#pragma once
// A seam for the end-to-end tests only: every box's capacity from the environment variable
// TORMEL_TEST_BOX_CAPACITY (a number of bytes), so that a test can fill a box without
// gigabytes. Users never set it.
#include <QtGlobal>

#include <optional>

namespace tormel {

// Nothing when the variable is unset or not a positive number.
std::optional<qsizetype> boxCapacityForTests();

} // namespace tormel
