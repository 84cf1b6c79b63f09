// The entry: Qt's and the program's own options, one copy per user (a later start hands its
// file to the running copy), then the main window and the event loop.
#include "core/journal/command_line_entry.h"
#include "core/messages/command_line_answer.h"
#include "platform/process/address_space_limit.h"
#include "forms/Unit1.h"
#include "platform/process/command_line.h"
#include "platform/desktop/error_report.h"
#include "platform/locations/file_locations.h"
#include "core/files/atomic_write.h"
#include "core/locations/user_data_folder.h"
#include "platform/process/instance_lock.h"
#include "platform/process/later_start.h"
#include "platform/journal/note_from_command_line.h"
#include "platform/process/entry_requests.h"
#include "platform/locations/program_files.h"
#include "platform/process/running_copy.h"
#include "platform/window/window_front.h"
#include "platform/desktop/window_system.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <new>
#include <optional>

namespace {

// How long a start waits for the journal's lock that a `tormel --add` holds.
constexpr std::chrono::milliseconds journalWait{10000};

// Qt's own dialogs and buttons speak the user's language.
void loadQtTranslations(QApplication &app)
{
    auto *translator = new QTranslator(&app);
    if (translator->load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
}

std::string journalFolder()
{
    return std::filesystem::path(tormel::journalPaths().memory).parent_path().string();
}

} // namespace

int main(int argc, char *argv[])
{
    tormel::shareMallocArenaUnderAddressLimit();
    // Before Qt: --help, --version, a wrong option and --add need no display. They are no
    // start, so they leave the instance lock alone.
    const bool japanese = tormel::japaneseMessages();
    if (const auto answer = tormel::commandLineAnswer(argc, argv, TORMEL_VERSION, japanese))
        return tormel::printAnswer(*answer, japanese);
    if (const auto wrong = tormel::unknownOptionBeforeQt(argc, argv)) {
        std::fputs(tormel::unknownOptionText(*wrong, japanese).c_str(), stderr);
        return 1;
    }
    if (const auto add = tormel::addRequest(argc, argv))
        return tormel::addNoteFromCommandLine(*add, japanese);
    tormel::requestPlatform();
    // Takes Qt's own options (-style, -platform, ...) out of argv.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tormel"));
    QApplication::setApplicationVersion(QStringLiteral(TORMEL_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("tormel"));
    loadQtTranslations(app);
    // A wrong option ends here, before the lock.
    const std::optional<std::string> file = tormel::readCommandLine(argc, argv);

    const std::string handed = file.value_or(std::string());
    // Before any window and before the file is looked at: a second copy hands its file to the
    // running one and ends, silently once the copy said it took the file, aloud otherwise.
    if (!tormel::acquireInstanceLock())
        return tormel::handOverAsLaterStart(handed, journalFolder());

    if (file)
        tormel::setCommandLineArguments({*file});
    // Later starts are answered from now on, and wait until the window takes their requests:
    // one during the start-up's error report hands its file over too, which is taken in once
    // the window is up.
    tormel::RunningCopyListener laterStarts;
    laterStarts.listen();

    // The user's own folder of an install for everyone, made at the first start. When it
    // cannot be made the report says why, before the memory file's load reports it missing;
    // one that others could fill ends the start after its report.
    bool unsafeFolder = false;
    tormel::guarded([&unsafeFolder] {
        try {
            tormel::prepareUserFiles();
        } catch (const tormel::EUnsafeFolder &) {
            unsafeFolder = true;
            throw;
        }
    });
    if (unsafeFolder)
        return 1;
    // A copy given another runtime folder still meets the one running on this journal: it is
    // a later start too, and hands its file over through the journal's names.
    if (const std::optional<int> handedOver = tormel::claimJournal(laterStarts, journalFolder(), handed, journalWait))
        return *handedOver;
    laterStarts.reportFailures();
    // The one copy on this journal from here on: the copies that killed saves left in its
    // folder belong to no save that still runs.
    tormel::removeLeftoverTemporaries(journalFolder());

    // Memory that runs out while the window is built, or leaves no room for its first show,
    // ends the start with the report. Qt is not safe against memory that runs out inside it:
    // the room is checked before the window is built too, with a margin for the building.
    std::optional<TfrmMain> window;
    try {
        if (tormel::roomForFirstShow(std::size_t(16) << 20))
            window.emplace();
    } catch (const std::bad_alloc &) {
    }
    if (!window || (!window->hasClosed() && !tormel::roomForFirstShow())) {
        window.reset();
        tormel::showErrorReport(tormel::outOfMemoryMessage);
        return 1;
    }
    TfrmMain &mainWindow = *window;
    if (mainWindow.hasClosed())
        return 0;

    laterStarts.entries().setHandler(
        [&mainWindow](std::string_view input) { return mainWindow.fileHandedEntry(input); });
    mainWindow.show();
    // A handed-over file is taken in as a dropped one: the input box is appended first.
    laterStarts.setReceiver([&mainWindow] { return !mainWindow.hasClosed(); },
                            [&mainWindow](const std::string &handedOver) {
                                tormel::bringToFront(mainWindow);
                                if (!handedOver.empty())
                                    tormel::guarded([&] { mainWindow.WMDropFiles(handedOver); });
                            });
    QApplication::exec();
    return 0;
}
