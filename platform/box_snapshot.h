#pragma once
#include <string>

namespace tormel {

class TextBox;

// A copy of the box's bytes that leaves the box's storage as it is: the two halves around
// its gap are copied where they lie, so a snapshot after an insertion at the top costs one
// copy of the text and no move of the whole buffer. The copy goes into `bytes`, reusing its
// memory: memory touched before costs a copy, fresh memory its page faults first.
void snapshotInto(const TextBox &box, std::string &bytes);

} // namespace tormel
