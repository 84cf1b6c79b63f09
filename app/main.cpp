// The entry: Qt's and the program's own options, one copy per user (a later start hands its
// file to the running copy), then the main window and the event loop.
#include "forms/Unit1.h"
#include "platform/command_line.h"
#include "platform/error_report.h"
#include "platform/instance_lock.h"
#include "platform/program_files.h"
#include "platform/running_copy.h"
#include "platform/window_front.h"
#include "platform/window_system.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// Qt's own dialogs and buttons speak the user's language.
void loadQtTranslations(QApplication &app)
{
    auto *translator = new QTranslator(&app);
    if (translator->load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
}

} // namespace

int main(int argc, char *argv[])
{
    tormel::requestPlatform();
    // Takes Qt's own options (-style, -platform, ...) out of argv.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tormel"));
    QApplication::setApplicationVersion(QStringLiteral(TORMEL_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("tormel"));
    loadQtTranslations(app);
    // --help and --version end here: they are no start, so they leave the lock alone.
    const std::optional<std::string> file = tormel::readCommandLine(argc, argv);

    // Before any window and before the file is looked at: a second copy hands its file to the
    // running one and ends, silently.
    if (!tormel::acquireInstanceLock()) {
        tormel::handOverToRunningCopy(file.value_or(std::string()));
        return 0;
    }

    if (file)
        tormel::setCommandLineArguments({*file});
    TfrmMain mainWindow;
    if (mainWindow.hasClosed())
        return 0;

    tormel::RunningCopyListener laterStarts;
    QObject::connect(&laterStarts, &tormel::RunningCopyListener::frontRequested, &mainWindow,
                     [&mainWindow] { tormel::bringToFront(mainWindow); });
    // A handed-over file is taken in as a dropped one: the input box is appended first.
    QObject::connect(&laterStarts, &tormel::RunningCopyListener::fileHandedOver, &mainWindow,
                     [&mainWindow](const std::string &handed) {
                         if (!mainWindow.hasClosed())
                             tormel::guarded([&] { mainWindow.WMDropFiles(handed); });
                     });
    laterStarts.listen();

    mainWindow.show();
    QApplication::exec();
    return 0;
}
