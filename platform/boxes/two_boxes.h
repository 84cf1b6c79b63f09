#pragma once
// What the window does to its two boxes together.
#include "platform/boxes/text_box.h"

#include <functional>

namespace tormel {

// The edit commands act on the box that has the focus, and on nothing when neither has it
// (the find bar's field, a menu).
template <typename Operation>
void onFocusedBox(TextBox &first, TextBox &second, Operation operation)
{
    if (first.hasFocus())
        std::invoke(operation, first);
    else if (second.hasFocus())
        std::invoke(operation, second);
}

// Every command starts from what the boxes show: a word still being composed in either box
// is committed first, so no command reads, replaces or saves a text the input method is
// about to change.
inline void settleCompositions(TextBox &first, TextBox &second)
{
    first.settleComposition();
    second.settleComposition();
}

} // namespace tormel
