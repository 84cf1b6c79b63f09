#pragma once
// The open and save dialogs: a title, a filter written as "description|pattern|...", a
// default extension, and the file name last chosen in it. A confirmed choice makes its
// folder the current directory, where later bare names are looked up.
#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace tormel {

enum class FileDialogKind { Open, Save };

struct FileDialogRequest {
    FileDialogKind kind;
    std::string title;
    std::string filter;
    std::string defaultExtension;  // with its dot
    std::string fileName;          // what the dialog opens on
};

class FileDialog {
public:
    FileDialog(QWidget *owner, FileDialogKind kind, std::string filter, std::string defaultExtension);

    std::string title;
    std::string fileName;

    // True when the user confirmed a name, which fileName then holds.
    bool execute();

private:
    QWidget *owner_;
    FileDialogKind kind_;
    std::string filter_;
    std::string defaultExtension_;
};

// Tests answer the dialogs: the chosen name, or std::nullopt for cancel.
void setFileDialogSeam(std::function<std::optional<std::string>(const FileDialogRequest &)> seam);

} // namespace tormel
