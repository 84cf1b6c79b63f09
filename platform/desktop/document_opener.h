#pragma once
// Opens a document with the desktop's default application, as the user's
// file manager would. Tests replace the launcher through the seam.
#include <functional>
#include <string>

namespace tormel {

// A bare name is looked up in the documents' folder (the current one for a copy installed for
// one user); a missing file opens nothing.
void openDocument(const std::string &name);
// The program's own document: in the documents' folder of a copy installed for everyone, else
// beside the program, whatever the current folder; the folder itself when the file is missing.
void openProgramDocument(const std::string &name);

void setDocumentOpenerSeam(std::function<void(const std::string &target)> seam);

} // namespace tormel
