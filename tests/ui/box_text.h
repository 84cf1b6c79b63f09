#pragma once
// A box's text as a string the test keeps, read the way the program reads it.
#include "platform/boxes/text_box.h"

#include <string>

namespace tormel::uitest {

inline std::string textOf(TextBox &box)
{
    return std::string(box.bytesView());
}

} // namespace tormel::uitest
