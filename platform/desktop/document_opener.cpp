/*
 * Turns a document's name into a local file URL and hands it to the desktop, or to the replacement
 * launcher when one is set. Both open functions start from documentFolder() and differ in where
 * they look when it is empty.
 */
#include "platform/desktop/document_opener.h"

#include "platform/locations/file_locations.h"
#include "platform/locations/program_files.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace tormel {

namespace {

std::function<void(const std::string &)> &seam()
{
    static std::function<void(const std::string &)> launcher;
    return launcher;
}

void launch(const QUrl &url)
{
    // The replacement gets the URL's text, which starts with file:, and not a plain path.
    if (seam())
        seam()(url.toString().toStdString());
    else
        QDesktopServices::openUrl(url);
}

} // namespace

void setDocumentOpenerSeam(std::function<void(const std::string &)> launcher)
{
    seam() = std::move(launcher);
}

void openDocument(const std::string &name)
{
    const std::string folder = documentFolder();
    const QDir where = folder.empty() ? QDir::current() : QDir(QString::fromStdString(folder));
    // An absolute name makes QFileInfo disregard the folder.
    const QFileInfo file(where, QString::fromStdString(name));
    // isFile() is false for a folder too, so a folder's name opens nothing.
    if (file.isFile())
        launch(QUrl::fromLocalFile(file.absoluteFilePath()));
}

void openProgramDocument(const std::string &name)
{
    const std::string folder = documentFolder();
    const QString where = folder.empty() ? QFileInfo(QString::fromStdString(programFilePath())).absolutePath()
                                         : QString::fromStdString(folder);
    const QFileInfo file(QDir(where), QString::fromStdString(name));
    launch(QUrl::fromLocalFile(file.isFile() ? file.absoluteFilePath() : where));
}

} // namespace tormel
