#pragma once
#include <string>

namespace tormel {

// Copies the file that `from` names (through links) to a new file `to`, for its owner alone
// (mode 0600), a piece at a time however large it is, and on the disk when this returns.
// Never over anything: `to` must not exist. A copy cut short is removed. Throws
// EFCreateError naming the file that could not be read or made, EWriteError when the bytes
// do not all reach the disk.
void copyFileTo(const std::string &from, const std::string &to);

} // namespace tormel
