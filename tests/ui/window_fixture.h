#pragma once
// A main window under test in a folder of its own: the program "lives" in a temporary
// folder, message boxes, file dialogs and opened documents are answered and recorded here.
// The user's configuration folder is "config" inside it, so a settings fallback never reaches
// the real home.
#include "core/files/file_identity.h"
#include "core/journal/change_log.h"
#include "forms/Unit1.h"
#include "tests/ui/box_text.h"
#include "platform/desktop/document_opener.h"
#include "platform/desktop/file_dialog.h"
#include "platform/desktop/message_box.h"
#include "platform/locations/program_files.h"
#include "platform/process/command_line.h"
#include "platform/boxes/text_box.h"

#include <QAction>
#include <QDir>
#include <QTemporaryDir>

#include <deque>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace tormel::uitest {

class WindowFixture {
public:
    WindowFixture()
    {
        previousDirectory_ = QDir::currentPath();
        QDir::setCurrent(folder_.path());
        if (qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
            previousConfigHome_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(path("config")));
        setProgramFilePath(path("tormel"));
        setStateFolder(path("state"));
        setCommandLineArguments({});
        setMessageBoxSeam([this](const MessageBoxRequest &request) {
            messages.push_back(request);
            if (answers.empty())
                return request.defaultAnswer;
            const MessageAnswer answer = answers.front();
            answers.pop_front();
            return answer;
        });
        setDocumentOpenerSeam([this](const std::string &target) { opened.push_back(target); });
        setFileDialogSeam([this](const FileDialogRequest &request) -> std::optional<std::string> {
            dialogs.push_back(request);
            if (dialogAnswers.empty())
                return std::nullopt;
            auto answer = dialogAnswers.front();
            dialogAnswers.pop_front();
            return answer;
        });
    }

    ~WindowFixture()
    {
        window.reset();
        setMessageBoxSeam({});
        setDocumentOpenerSeam({});
        setFileDialogSeam({});
        setProgramFilePath({});
        setStateFolder({});
        if (previousConfigHome_)
            qputenv("XDG_CONFIG_HOME", *previousConfigHome_);
        else
            qunsetenv("XDG_CONFIG_HOME");
        QDir::setCurrent(previousDirectory_);
    }

    std::string path(const std::string &name) const { return folder_.filePath(QString::fromStdString(name)).toStdString(); }

    void writeFile(const std::string &name, const std::string &bytes) const
    {
        std::ofstream(path(name), std::ios::binary) << bytes;
    }

    std::string readFile(const std::string &name) const
    {
        std::ifstream in(path(name), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    // The input box's draft as the journal's change log holds it; "" for none.
    std::string draft() const
    {
        const std::string log = readFile("state/log");
        return replayLog(log, path("tormel.tmt"), fileIdentity(path("tormel.tmt"))).input.value_or("");
    }

    void setCommandLineFile(const std::string &name) const { setCommandLineArguments({name, "ignored second"}); }

    // Builds the window, which runs its start-up at once, with a fixed clock.
    TfrmMain &open()
    {
        window = std::make_unique<TfrmMain>(nullptr, saveTiming);
        window->setClock([] { return LocalDateTime{2004, 5, 17, 9, 3, 7}; });
        // Japanese regional values: yyyy/MM/dd and a 24-hour clock without a leading zero.
        window->setRegionalSettings(RegionalSettings{});
        return *window;
    }

    TextBox &input() const { return *window->findChild<TextBox *>(QStringLiteral("Memo1")); }
    TextBox &memory() const { return *window->findChild<TextBox *>(QStringLiteral("Memo2")); }
    QAction &item(const char *name) const { return *window->findChild<QAction *>(QString::fromLatin1(name)); }

    // The journal's saves on a fast clock: a test waits milliseconds, never seconds.
    AutosaveTiming saveTiming{std::chrono::milliseconds(20), std::chrono::milliseconds(50), std::chrono::milliseconds(300),
                              std::chrono::milliseconds(60), std::chrono::milliseconds(300)};
    std::unique_ptr<TfrmMain> window;
    std::vector<MessageBoxRequest> messages;
    std::deque<MessageAnswer> answers;
    std::vector<std::string> opened;
    std::vector<FileDialogRequest> dialogs;
    std::deque<std::optional<std::string>> dialogAnswers;

private:
    QTemporaryDir folder_;
    QString previousDirectory_;
    std::optional<QByteArray> previousConfigHome_;
};

inline QByteArray bytes(const std::string &text)
{
    return QByteArray(text.data(), qsizetype(text.size()));
}

} // namespace tormel::uitest
