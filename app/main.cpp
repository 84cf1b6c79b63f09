// The entry: one copy per user, then the two windows and the event loop.
#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "platform/instance_lock.h"
#include "platform/program_files.h"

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
    // Before any window, file or look at the command line: a second copy ends here, silently.
    if (!tormel::acquireInstanceLock())
        return 0;

    tormel::setCommandLineArguments({argv + std::min(argc, 1), argv + argc});
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tormel"));
    QApplication::setDesktopFileName(QStringLiteral("tormel"));
    loadQtTranslations(app);

    TfrmMain mainWindow;
    TfrmAbout aboutBox;
    if (mainWindow.hasClosed())
        return 0;
    mainWindow.show();
    QApplication::exec();
    return 0;
}
