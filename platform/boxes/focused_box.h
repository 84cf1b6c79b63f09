#pragma once
// The edit commands act on the box that has the focus, and on nothing when neither has it
// (the find bar's field, a menu).
#include "platform/boxes/text_box.h"

#include <functional>

namespace tormel {

template <typename Operation>
void onFocusedBox(TextBox &first, TextBox &second, Operation operation)
{
    if (first.hasFocus())
        std::invoke(operation, first);
    else if (second.hasFocus())
        std::invoke(operation, second);
}

} // namespace tormel
