/*
 * Runs an open or save dialog as one exchange: execute() packs its settings into a request, gets a
 * name from the replacement answer or from Qt's dialog, and then records it. Later dialogs open on
 * that name, as fileName is part of the next request.
 */
#include "platform/desktop/file_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

namespace tormel {

namespace {

std::function<std::optional<std::string>(const FileDialogRequest &)> &seam()
{
    static std::function<std::optional<std::string>(const FileDialogRequest &)> answer;
    return answer;
}

// Our filters write "*.*" for every file, but as a Qt pattern it would hide names without a
// dot, so it becomes "*".
QStringList nameFiltersFrom(const std::string &filter)
{
    // "Text|*.txt;*.log|All|*.*" becomes "Text (*.txt *.log)" and "All (*)".
    const QStringList parts = QString::fromStdString(filter).split(u'|');
    QStringList filters;
    // The parts go in pairs, so a last description without a pattern is dropped, and an empty
    // filter gives an empty list.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString pattern = parts[i + 1];
        pattern.replace(QStringLiteral("*.*"), QStringLiteral("*")).replace(u';', u' ');
        filters << parts[i] + QStringLiteral(" (") + pattern + u')';
    }
    return filters;
}

std::optional<std::string> askUser(QWidget *owner, const FileDialogRequest &request)
{
    QFileDialog dialog(owner, QString::fromStdString(request.title));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setNameFilters(nameFiltersFrom(request.filter));
    // Qt wants the suffix without its dot: ".txt" becomes "txt", and an empty extension stays
    // empty.
    dialog.setDefaultSuffix(QString::fromStdString(request.defaultExtension).remove(0, 1));
    // AnyFile also accepts a name that does not exist yet, in the open dialog as well.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(request.kind == FileDialogKind::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (!request.fileName.empty()) {
        const QFileInfo last(QString::fromStdString(request.fileName));
        dialog.setDirectory(last.absolutePath());
        dialog.selectFile(last.fileName());
    } else {
        dialog.setDirectory(QDir::current());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst().toStdString();
}

} // namespace

FileDialog::FileDialog(QWidget *owner, FileDialogKind kind, std::string filter, std::string defaultExtension)
    : owner_(owner), kind_(kind), filter_(std::move(filter)), defaultExtension_(std::move(defaultExtension))
{
}

bool FileDialog::execute()
{
    const FileDialogRequest request{kind_, title, filter_, defaultExtension_, fileName};
    const auto chosen = seam() ? seam()(request) : askUser(owner_, request);
    // A cancelled dialog leaves fileName and the current directory as they were.
    if (!chosen)
        return false;
    const QFileInfo file(QString::fromStdString(*chosen));
    // Taken before the directory changes: a relative answer is resolved against the current
    // directory, which the next step moves for the whole process.
    fileName = file.absoluteFilePath().toStdString();
    QDir::setCurrent(file.absolutePath());
    return true;
}

void setFileDialogSeam(std::function<std::optional<std::string>(const FileDialogRequest &)> answer)
{
    seam() = std::move(answer);
}

} // namespace tormel
