#pragma once
#include <string>

namespace tormel {

class TextBox;

// A copy of the box's bytes that leaves the box's storage as it is: the two halves around
// its gap are copied where they lie, so a snapshot after an insertion at the top costs one
// copy of the text and no move of the whole buffer.
std::string snapshotOf(const TextBox &box);

} // namespace tormel
