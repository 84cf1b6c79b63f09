#pragma once
// Opens a document or a web page with the desktop's default application, as the user's
// file manager would. Tests replace the launcher through the seam.
#include <functional>
#include <string>

namespace tormel {

// A bare name is looked up in the documents' folder (the current one for a copy installed for
// one user); a missing file opens nothing.
void openDocument(const std::string &name);
void openWebPage(const std::string &address);

void setDocumentOpenerSeam(std::function<void(const std::string &target)> seam);

} // namespace tormel
