#pragma once
#include <string_view>

namespace tormel {

class TextBox;

// Another version of the box's text, taken in as one change of the stretch that differs (a
// note on top costs the note, not the journal). The caret, the selection and the view stay
// on the text the user was looking at; the change is nobody's to undo, so the undo record is
// emptied. Throws EInvalidOperation above the box's capacity, std::bad_alloc out of memory;
// the box is then as it was.
void takeInVersion(TextBox &box, std::string_view version);

} // namespace tormel
