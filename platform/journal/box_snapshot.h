#pragma once
#include <array>
#include <string>
#include <string_view>

namespace tormel {

class TextBox;

// The box's bytes as they lie in its storage: the part before its gap, then the part after
// it. Nothing is moved or copied; the views hold until the box changes. A text whose gap is
// at the top (after an entry went in) costs nothing to write this way, where the whole text
// in one piece would move all of it first. Throws std::bad_alloc for a damaged box.
std::array<std::string_view, 2> bytesAroundGap(const TextBox &box);

// A copy of the box's bytes that leaves the box's storage as it is: the two halves around
// its gap are copied where they lie, so a snapshot after an insertion at the top costs one
// copy of the text and no move of the whole buffer. The copy goes into `bytes`, reusing its
// memory: memory touched before costs a copy, fresh memory its page faults first.
void snapshotInto(const TextBox &box, std::string &bytes);

} // namespace tormel
