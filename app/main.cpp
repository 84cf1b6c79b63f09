// The entry: Qt's and the program's own options, one copy per user (a later start hands its
// file to the running copy), then the main window and the event loop.
#include "core/messages/command_line_answer.h"
#include "forms/Unit1.h"
#include "platform/process/command_line.h"
#include "platform/desktop/error_report.h"
#include "platform/locations/file_locations.h"
#include "platform/process/instance_lock.h"
#include "platform/process/journal_lock.h"
#include "platform/locations/program_files.h"
#include "platform/process/running_copy.h"
#include "platform/window/window_front.h"
#include "platform/desktop/window_system.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>
#include <filesystem>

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
    // Before Qt: --help and --version need no display. They are no start, so they leave the
    // lock alone.
    if (const auto answer = tormel::commandLineAnswer(argc, argv, TORMEL_VERSION, tormel::japaneseMessages())) {
        std::fputs(answer->c_str(), stdout);
        return 0;
    }
    tormel::requestPlatform();
    // Takes Qt's own options (-style, -platform, ...) out of argv.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tormel"));
    QApplication::setApplicationVersion(QStringLiteral(TORMEL_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("tormel"));
    loadQtTranslations(app);
    // A wrong option ends here, before the lock.
    const std::optional<std::string> file = tormel::readCommandLine(argc, argv);

    // Before any window and before the file is looked at: a second copy hands its file to the
    // running one and ends, silently.
    if (!tormel::acquireInstanceLock()) {
        tormel::handOverToRunningCopy(file.value_or(std::string()));
        return 0;
    }

    if (file)
        tormel::setCommandLineArguments({*file});
    // Later starts are answered from now on: one during the start-up's error report hands its
    // file over too, which waits for the report to close and is taken in once the window is up.
    tormel::RunningCopyListener laterStarts;
    laterStarts.listen();

    // The user's own folder of an install for everyone, made at the first start. When it
    // cannot be made the report says why, before the memory file's load reports it missing.
    tormel::guarded([] { tormel::prepareUserFiles(); });
    // A copy given another runtime folder still meets the one running on this journal: it is
    // a later start too, and hands its file over through the journal's folder.
    const tormel::JournalLock journal =
        tormel::lockJournalFolder(std::filesystem::path(tormel::journalPaths().memory).parent_path().string());
    if (journal.heldElsewhere) {
        tormel::handOverToJournalsCopy(journal.folderKey, file.value_or(std::string()));
        return 0;
    }
    laterStarts.listenForJournal(journal.folderKey);

    TfrmMain mainWindow;
    if (mainWindow.hasClosed())
        return 0;

    QObject::connect(&laterStarts, &tormel::RunningCopyListener::frontRequested, &mainWindow,
                     [&mainWindow] { tormel::bringToFront(mainWindow); });
    // A handed-over file is taken in as a dropped one: the input box is appended first.
    QObject::connect(&laterStarts, &tormel::RunningCopyListener::fileHandedOver, &mainWindow,
                     [&mainWindow](const std::string &handed) {
                         if (!mainWindow.hasClosed())
                             tormel::guarded([&] { mainWindow.WMDropFiles(handed); });
                     });

    mainWindow.show();
    QApplication::exec();
    return 0;
}
