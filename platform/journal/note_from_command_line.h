#pragma once
// `tormel --add`, start to end, without the window and without a display: through the copy
// that runs on the journal, or, when none does, straight into the memory file under the
// journal's lock, so that a copy starting meanwhile waits for it.
#include "core/journal/command_line_entry.h"

namespace tormel {

// The process's exit status: 0 once the note is on disk, 2 when there is nothing to add,
// 1 for any other failure, which goes to standard error in one language.
int addNoteFromCommandLine(const AddRequest &request, bool japanese);

} // namespace tormel
