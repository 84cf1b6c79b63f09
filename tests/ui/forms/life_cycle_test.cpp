/*
 * Runs a TfrmMain through start-up, file loading, drops, export and close, and compares the two
 * text boxes, the reported messages and the bytes on disk. Each test function and data row works
 * on a new WindowFixture, which holds the window, its files, and the lists of messages and dialog
 * requests. The usual path is to write files, call open() for the start-up, act through a menu
 * item, a synthesized drop or close(), then compare. Files and a command line file that the
 * start-up should see must be set before open(), and a dialog answer must be queued before the
 * item that asks for it is triggered.
 */
#include "tests/ui/ui_test.h"
#include "tests/ui/window_fixture.h"

#include "platform/journal/box_files.h"

#include <QMimeData>
#include <QSysInfo>
#include <QUrl>

#include <filesystem>

using namespace tormel;
using namespace tormel::uitest;

namespace {

// The header line of an entry made at the fixture's fixed moment, 17 May 2004, 9:03:07. Month,
// day, minute and second are padded to two digits and the hour is not. Whole files can be compared
// with it only because the time does not move during a test.
const std::string entry97 = "[2004/05/17 9:03:07]\r\n";
// Compared as a whole with QCOMPARE, so the line break inside and the one at the end are part of
// the expected text.
const QString memoryFileMessage =
    QStringLiteral("tormel.tmt にアクセスできません。\r\n作成不能デバイス上か、読み取り専用になっています。\r\n");
const QString settingsFileMessage =
    QStringLiteral("tormel.ini にアクセスできません。\r\n作成不能デバイス上か、読み取り専用になっています。\r\n");

// Delivers a drop to the target without a window system. sendEvent returns only after the handler
// has run, so the mime data can live on the stack, and the caller can check the result straight
// away.
void drop(QWidget *target, const QStringList &paths)
{
    target->window()->show();
    QMimeData data;
    QList<QUrl> urls;
    // The URLs keep the order of the paths, which matters to the test that expects the first one
    // alone to be loaded.
    for (const QString &path : paths)
        urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    // The enter event goes first, as in a real drag. Its acceptance is not looked at, so the drop
    // is sent even if the target ignored the enter.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropped);
}

// A drop as a file manager sends it: a text/uri-list of percent-encoded bytes.
void dropUriList(QWidget *target, const QByteArray &list)
{
    target->window()->show();
    QMimeData data;
    // The raw list is set instead of calling setUrls(), so the escapes reach the receiver exactly
    // as given and no QUrl gets to rewrite bytes that are not UTF-8.
    data.setData(QStringLiteral("text/uri-list"), list);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropped);
}

} // namespace

// QtTest runs the private slots; a slot ending in _data supplies the rows for the slot of the same
// name without that ending. The fixture is the only state, and no test relies on what another one
// left behind.
class LifeCycleTest : public QObject {
    Q_OBJECT

    std::unique_ptr<WindowFixture> fixture;

    // Uses at(), so asking for a message that was not reported throws instead of reading past the
    // end of the list.
    QString message(std::size_t index) const { return QString::fromStdString(fixture->messages.at(index).text); }

private slots:
    // QtTest calls this before each test function and again before each data row, so rows do not
    // see one another's files.
    void init() { fixture = std::make_unique<WindowFixture>(); }
    // Destroys the fixture before the next init(). Without this, the assignment there would build
    // the new fixture while the old one was still alive.
    void cleanup() { fixture.reset(); }

    // With no memory file the start-up reports one message and goes no further: the plain title
    // stays and the input box is empty. Closing still succeeds and writes both files.
    void veryFirstStartReportsTheMissingMemoryFileAndClosesWithDefaults()
    {
        // This file exists and could be loaded, so the empty input box checked below shows that
        // the failed memory file ended the start-up before the command line was looked at.
        fixture->setCommandLineFile("never-loaded.txt");
        fixture->writeFile("never-loaded.txt", "x");
        TfrmMain &window = fixture->open();
        QCOMPARE(fixture->messages.size(), std::size_t(1));
        // Only the beginning with the full path and the ending are compared; what stands between
        // them is left open.
        QVERIFY(message(0).startsWith(QStringLiteral("ファイル \"") + QString::fromStdString(fixture->path("tormel.tmt"))
                                      + QStringLiteral("\". ")));
        QVERIFY(message(0).endsWith(QStringLiteral(" は開けません.")));
        QCOMPARE(window.windowTitle(), QStringLiteral("トルメリ"));
        QCOMPARE(bytes(textOf(fixture->input())), QByteArray());

        QVERIFY(window.close());
        QCOMPARE(fixture->readFile("tormel.tmt"), std::string());
        // A new settings file has CR LF breaks and a blank line after each section but the last.
        // The comparison covers the whole file, so a changed default, key or section order has to
        // be changed here too.
        QCOMPARE(fixture->readFile("tormel.ini"),
                 std::string("[MainWindow]\r\nTop=0\r\nLeft=0\r\nWidth=300\r\nHeight=287\r\n\r\n"
                             "[InputBox]\r\nHeight=61\r\n\r\n"
                             "[Font1]\r\nName=FixedSys\r\nSize=14\r\nStyle=0\r\n\r\n"
                             "[Font2]\r\nName=FixedSys\r\nSize=14\r\nStyle=0\r\n\r\n"
                             "[Options]\r\nIgnoreCase=1\r\nIgnoreWidth=1\r\nKanaAlike=0\r\nRomaji=0\r\nWordWrap=0\r\n"));
    }

    // Sizes are shown in whole kilobytes, rounded down: 1023 / 1024 gives 0, 2047 / 1024 gives 1
    // and 10240 / 1024 gives 10.
    void sizeCaptionThenPlainTitle_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("caption");
        QTest::addRow("empty") << 0 << QStringLiteral("トルメリ  [SIZE: 0KB]");
        QTest::addRow("1023 bytes") << 1023 << QStringLiteral("トルメリ  [SIZE: 0KB]");
        QTest::addRow("2047 bytes") << 2047 << QStringLiteral("トルメリ  [SIZE: 1KB]");
        QTest::addRow("10240 bytes") << 10240 << QStringLiteral("トルメリ  [SIZE: 10KB]");
    }

    void sizeCaptionThenPlainTitle()
    {
        QFETCH(int, size);
        QFETCH(QString, caption);
        fixture->writeFile("tormel.tmt", std::string(std::size_t(size), 'a'));
        TfrmMain &window = fixture->open();
        QCOMPARE(window.windowTitle(), caption);
        // The timer's handler is called directly, so the test need not wait for the interval to
        // run out.
        window.Timer1Timer();
        QCOMPARE(window.windowTitle(), QStringLiteral("トルメリ"));
    }

    // Stored values go in at the start and come back out at close. The window size is raised to a
    // minimum, while the input box height of 10 and the style number 17 are taken as they are.
    void storedSettingsAreApplied()
    {
        fixture->writeFile("tormel.tmt", "");
        fixture->writeFile("tormel.ini", "[MainWindow]\nTop=40\nLeft=30\nWidth=100\nHeight=100\n[InputBox]\nHeight=10\n"
                                         "[Font1]\nName=ＭＳ Ｐ明朝\nSize=20\nStyle=17\n");
        TfrmMain &window = fixture->open();
        window.show();
        // The layout is settled only once the window is on screen, so sizes are read after this
        // wait.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The stored 100 by 100 is below the smallest size, so the window comes up 150 wide and
        // 170 high.
        QCOMPARE(window.size(), QSize(150, 170));
        QCOMPARE(fixture->input().height(), 10);
        QCOMPARE(QString::fromStdString(fixture->input().boxFont().name), QStringLiteral("ＭＳ Ｐ明朝"));
        QCOMPARE(int(fixture->input().boxFont().style), 17);

        QVERIFY(window.close());
        const std::string written = fixture->readFile("tormel.ini");
        // The file was written with bare LF and no blank lines between sections, and it keeps that
        // form on saving instead of taking the CR LF layout of a new file. The search begins at
        // [InputBox], which leaves the window position and size out of the comparison.
        QVERIFY(written.find("[InputBox]\nHeight=10\n[Font1]\nName=ＭＳ Ｐ明朝\nSize=20\nStyle=17\n") != std::string::npos);
    }

    void memoryFileRoundTripsByteForByte()
    {
        // Holds bytes that are not valid UTF-8, an empty line and a last line without a break, so
        // any decoding, trimming or added line end would show up. The input box stays empty, so
        // closing puts no entry on top.
        const std::string journal = entry97 + "\x82\xa0 bytes\r\n\r\nold\r\nno break at the end";
        fixture->writeFile("tormel.tmt", journal);
        TfrmMain &window = fixture->open();
        QCOMPARE(bytes(textOf(fixture->memory())), bytes(journal));
        QVERIFY(window.close());
        QCOMPARE(fixture->readFile("tormel.tmt"), journal);
    }

    // Closing files the input as an entry before the memory file is written: the header line, the
    // text, CR LF twice, then the older text.
    void closeCapturesTheInputFirst()
    {
        fixture->writeFile("tormel.tmt", "older");
        TfrmMain &window = fixture->open();
        fixture->input().replaceAllBytes("typed at close");
        QVERIFY(window.close());
        QCOMPARE(fixture->readFile("tormel.tmt"), entry97 + "typed at close\r\n\r\nolder");
    }

    void commandLineFileIsLoadedAfterTheMemoryFile()
    {
        fixture->writeFile("tormel.tmt", "memory");
        fixture->writeFile("with blanks.txt", "line1\nline2");
        fixture->setCommandLineFile(fixture->path("with blanks.txt"));
        TfrmMain &window = fixture->open();
        QVERIFY(fixture->messages.empty());
        // The file has a bare LF, and loading turns it into CR LF.
        QCOMPARE(bytes(textOf(fixture->input())), QByteArray("line1\r\nline2"));
        // The caption is present although a second file was loaded, and its 0KB fits the six bytes
        // of the memory file.
        QCOMPARE(window.windowTitle(), QStringLiteral("トルメリ  [SIZE: 0KB]"));
    }

    // The failure comes after the memory file is loaded and the caption is set, so a bad argument
    // costs the user neither of them.
    void missingCommandLineFileIsReportedAfterEverythingElse()
    {
        fixture->writeFile("tormel.tmt", "memory");
        fixture->setCommandLineFile("missing.txt");
        TfrmMain &window = fixture->open();
        QCOMPARE(fixture->messages.size(), std::size_t(1));
        // The argument was a bare name, yet the message carries the full path in the fixture's
        // folder.
        QVERIFY(message(0).contains(QString::fromStdString(fixture->path("missing.txt"))));
        QCOMPARE(bytes(textOf(fixture->memory())), QByteArray("memory"));
        QCOMPARE(window.windowTitle(), QStringLiteral("トルメリ  [SIZE: 0KB]"));
    }

    void openLoadsTheChosenFileAfterCapturingTheInput()
    {
        fixture->writeFile("tormel.tmt", "");
        std::filesystem::create_directory(fixture->path("elsewhere"));
        // A lone CR counts as a line break too and becomes CR LF in the box.
        fixture->writeFile("elsewhere/note.txt", "from\rfile");
        fixture->open();
        fixture->input().replaceAllBytes("typed");
        // The next dialog takes its answer from this queue, so it must be filled before the item
        // is triggered.
        fixture->dialogAnswers.push_back(fixture->path("elsewhere/note.txt"));

        fixture->item("O1").trigger();

        QCOMPARE(bytes(textOf(fixture->input())), QByteArray("from\r\nfile"));
        QCOMPARE(bytes(textOf(fixture->memory())), bytes(entry97 + "typed\r\n\r\n"));
        // This reference is used up before the second trigger below adds another request to the
        // same list.
        const FileDialogRequest &request = fixture->dialogs.at(0);
        QVERIFY(request.kind == FileDialogKind::Open);
        QCOMPARE(QString::fromStdString(request.title), QStringLiteral("テキストファイルを開く"));
        QCOMPARE(QString::fromStdString(request.filter),
                 QStringLiteral("テキストファイル(*.txt)|*.txt|すべてのファイル(*.*)|*.*"));
        QCOMPARE(QString::fromStdString(request.defaultExtension), QStringLiteral(".txt"));
        // The chosen folder is now the current one, and the dialog reopens on the last name.
        QCOMPARE(QDir::currentPath(), QString::fromStdString(fixture->path("elsewhere")));
        // No answer is queued this time, so the dialog is cancelled; its request is recorded all
        // the same and can be examined.
        fixture->item("O1").trigger();
        QCOMPARE(fixture->dialogs.at(1).fileName, fixture->path("elsewhere/note.txt"));
    }

    void cancelledDialogsStillCaptureTheInput_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addRow("open") << QStringLiteral("O1");
        QTest::addRow("export") << QStringLiteral("S1");
    }

    // The input is filed before the dialog opens, so cancelling does not bring it back: the box is
    // empty and the entry stays in the memory box.
    void cancelledDialogsStillCaptureTheInput()
    {
        QFETCH(QString, item);
        fixture->writeFile("tormel.tmt", "");
        fixture->open();
        fixture->input().replaceAllBytes("kept");
        fixture->item(item.toLatin1().constData()).trigger();
        QCOMPARE(bytes(textOf(fixture->input())), QByteArray());
        QCOMPARE(bytes(textOf(fixture->memory())), bytes(entry97 + "kept\r\n\r\n"));
    }

    void exportWritesTheMemoryBoxByteForByte()
    {
        fixture->writeFile("tormel.tmt", "journal\nwith a bare LF");
        fixture->open();
        // Sets the text again as raw bytes, so the box holds a bare LF whatever the load made of
        // it. The export must then write that LF unchanged.
        fixture->memory().replaceAllBytes("journal\nwith a bare LF");
        fixture->dialogAnswers.push_back(fixture->path("export.txt"));
        fixture->item("S1").trigger();
        QCOMPARE(fixture->readFile("export.txt"), std::string("journal\nwith a bare LF"));
        QCOMPARE(QString::fromStdString(fixture->dialogs.at(0).title), QStringLiteral("テキストに書き出す"));
        QVERIFY(fixture->dialogs.at(0).kind == FileDialogKind::Save);
    }

    void exportToAFolderReportsTheCreateFailure()
    {
        fixture->writeFile("tormel.tmt", "");
        fixture->open();
        // A folder cannot be opened as a file for writing, so this makes the creation fail without
        // touching permissions.
        std::filesystem::create_directory(fixture->path("a folder"));
        fixture->dialogAnswers.push_back(fixture->path("a folder"));
        fixture->item("S1").trigger();
        QCOMPARE(fixture->messages.size(), std::size_t(1));
        QVERIFY(message(0).startsWith(QStringLiteral("ファイル \"") + QString::fromStdString(fixture->path("a folder"))));
        QVERIFY(message(0).endsWith(QStringLiteral(" を作成できません.")));
    }

    // The same drop is sent to the window and to the input box's viewport, the widget that
    // receives drag events inside a scroll area. Both must load the file rather than insert its
    // name as text.
    void droppedFilesLoadTheFirstOnly_data()
    {
        QTest::addColumn<bool>("onInputBox");
        QTest::addRow("on the window") << false;
        QTest::addRow("on the input box") << true;
    }

    void droppedFilesLoadTheFirstOnly()
    {
        QFETCH(bool, onInputBox);
        fixture->writeFile("tormel.tmt", "");
        fixture->writeFile("one.txt", "first");
        fixture->writeFile("two.txt", "second");
        TfrmMain &window = fixture->open();
        fixture->input().replaceAllBytes("typed");
        drop(onInputBox ? fixture->input().viewport() : static_cast<QWidget *>(&window),
             {QString::fromStdString(fixture->path("one.txt")), QString::fromStdString(fixture->path("two.txt"))});
        QCOMPARE(bytes(textOf(fixture->input())), QByteArray("first"));
        // A single entry in the memory box shows that the typed text was captured once, not once
        // per dropped file.
        QCOMPARE(bytes(textOf(fixture->memory())), bytes(entry97 + "typed\r\n\r\n"));
    }

    // A Shift_JIS name is found by its bytes, as on the command line; a URL of this machine
    // by name or as localhost is a local file, one of another machine is no file to load.
    void droppedUrlNamesTheFileByteForByte_data()
    {
        QTest::addColumn<QByteArray>("host");
        QTest::addColumn<bool>("onInputBox");
        QTest::addColumn<bool>("loaded");
        QTest::addRow("no host") << QByteArray() << false << true;
        QTest::addRow("no host, on the input box") << QByteArray() << true << true;
        QTest::addRow("localhost") << QByteArray("localhost") << false << true;
        // The name is asked for at run time, so the row holds on whichever machine runs the tests.
        QTest::addRow("this machine") << QSysInfo::machineHostName().toUtf8() << false << true;
        // The domain .example is reserved, so this cannot be the name of the machine running the
        // test.
        QTest::addRow("another machine") << QByteArray("fileserver.example") << false << false;
    }

    void droppedUrlNamesTheFileByteForByte()
    {
        QFETCH(QByteArray, host);
        QFETCH(bool, onInputBox);
        QFETCH(bool, loaded);
        fixture->writeFile("tormel.tmt", "");
        // テキスト表.txt in Shift_JIS: no UTF-8, and 表 ends in the byte of "\".
        const std::string name = "\x83\x65\x83L\x83X\x83g\x95\x5c.txt";
        // The line break is already CR LF, so loading has nothing to convert and the box must hold
        // exactly these bytes, including 0xFF, which is not valid in UTF-8.
        const std::string content = "dropped \x82\xa0\xff\r\n";
        fixture->writeFile(name, content);
        TfrmMain &window = fixture->open();
        fixture->input().replaceAllBytes("typed");

        const QByteArray url = "file://" + host + bytes(fixture->path(name)).toPercentEncoding("/");
        // A text/uri-list may hold comment lines starting with "#", which have to be skipped. The
        // second URL names a file the test never creates, and the empty message list shows that it
        // was not tried.
        dropUriList(onInputBox ? fixture->input().viewport() : static_cast<QWidget *>(&window),
                    "# from a file manager\r\n" + url + "\r\nfile:///second.txt\r\n");

        QCOMPARE(fixture->messages.size(), std::size_t(0));
        // A URL of another machine is dropped without effect: the typed text is not even filed as
        // an entry, and nothing is reported.
        QCOMPARE(bytes(textOf(fixture->input())), loaded ? bytes(content) : QByteArray("typed"));
        QCOMPARE(bytes(textOf(fixture->memory())), loaded ? bytes(entry97 + "typed\r\n\r\n") : QByteArray());
    }

    // The input is filed before the path is opened, so after the failure the box is empty and the
    // typed text is in the memory box.
    void droppedFolderGivesTheOpenFailure()
    {
        fixture->writeFile("tormel.tmt", "");
        TfrmMain &window = fixture->open();
        fixture->input().replaceAllBytes("typed");
        std::filesystem::create_directory(fixture->path("folder"));
        drop(&window, {QString::fromStdString(fixture->path("folder"))});
        QCOMPARE(fixture->messages.size(), std::size_t(1));
        QVERIFY(message(0).endsWith(QStringLiteral(" は開けません.")));
        QCOMPARE(bytes(textOf(fixture->input())), QByteArray());
        QCOMPARE(bytes(textOf(fixture->memory())), bytes(entry97 + "typed\r\n\r\n"));
    }

    void loadingTheSameTextLeavesTheBoxUntouched()
    {
        fixture->writeFile("tormel.tmt", "");
        fixture->writeFile("same.txt", "abc\ndef");
        fixture->open();
        fixture->input().replaceAllBytes("abc\r\nde");
        // Completes the text to "abc" and "def" by an edit that leaves an undo record. The
        // selection that follows covers the "b". Both would be lost if the load wrote the text
        // anew.
        fixture->input().insertAt(QStringLiteral("f"), 1, 2);
        fixture->input().setSelection(0, 1, 0, 2);
        // Every command appends the input first; the rule itself is the box load's.
        loadFileIntoBox(fixture->input(), fixture->path("same.txt"));
        // The file's LF becomes CR LF before the comparison, so a file that differs only in its
        // line breaks counts as the same text.
        QCOMPARE(bytes(textOf(fixture->input())), QByteArray("abc\r\ndef"));
        QCOMPARE(fixture->input().selectedText(), QStringLiteral("b"));
        QVERIFY(fixture->input().isUndoAvailable());
    }

    void loadedTextStopsAtItsFirstNul()
    {
        fixture->writeFile("tormel.tmt", "");
        // The length is given because a plain literal would end at the NUL: 6 bytes, the NUL and 5
        // more make 12.
        fixture->writeFile("nul.txt", std::string("before\0after", 12));
        fixture->open();
        fixture->window->WMDropFiles(fixture->path("nul.txt"));
        QCOMPARE(bytes(textOf(fixture->input())), QByteArray("before"));
        QCOMPARE(fixture->readFile("nul.txt"), std::string("before\0after", 12));
    }

    void loadLargerThanTheBoxFails()
    {
        fixture->writeFile("tormel.tmt", "");
        fixture->writeFile("big.txt", std::string(100, 'x'));
        fixture->open();
        // The capacity is set on the open window; the 100 bytes of the file exceed the 50 allowed,
        // and the load leaves the box empty instead of filling it partly.
        fixture->input().setCapacity(50);
        drop(fixture->window.get(), {QString::fromStdString(fixture->path("big.txt"))});
        QCOMPARE(fixture->messages.size(), std::size_t(1));
        QCOMPARE(message(0), QStringLiteral("文字列の大きさがメモの制限を越えました."));
        QCOMPARE(bytes(textOf(fixture->input())), QByteArray());
    }

    void memoryFileThatCannotBeCreatedFallsBackToTheCurrentFolder()
    {
        // The file must exist here so that the start-up runs through; it is replaced by a folder
        // only once the window is open.
        fixture->writeFile("tormel.tmt", "");
        fixture->writeFile("tormel.ini", "[InputBox]\nHeight=77\n");
        TfrmMain &window = fixture->open();
        // A folder in the memory file's place stops root as well as anyone.
        std::filesystem::remove(fixture->path("tormel.tmt"));
        std::filesystem::create_directory(fixture->path("tormel.tmt"));
        std::filesystem::create_directory(fixture->path("cwd"));
        // The fallback goes to the current folder, so that has to differ from the memory file's
        // own folder, where the name is taken.
        QDir::setCurrent(QString::fromStdString(fixture->path("cwd")));
        fixture->memory().replaceAllBytes("journal");

        QVERIFY(window.close());

        QCOMPARE(fixture->messages.size(), std::size_t(1));
        QCOMPARE(message(0), memoryFileMessage);
        QVERIFY(fixture->messages[0].icon == MessageIcon::Error);
        QCOMPARE(fixture->readFile("cwd/tormel.tmt"), std::string("journal"));
        // After falling back, closing leaves the settings file as it was.
        QCOMPARE(fixture->readFile("tormel.ini"), std::string("[InputBox]\nHeight=77\n"));
    }

    // The current folder is not changed here, and the fallback fails too. Two messages appear in
    // that order, close() returns false because the close was refused, and the captured text is
    // still in the memory box.
    void neitherMemoryFileNorFallbackKeepsTheWindowOpen()
    {
        fixture->writeFile("tormel.tmt", "");
        TfrmMain &window = fixture->open();
        window.show();
        std::filesystem::remove(fixture->path("tormel.tmt"));
        std::filesystem::create_directory(fixture->path("tormel.tmt"));
        fixture->input().replaceAllBytes("still here");

        QVERIFY(!window.close());

        QCOMPARE(fixture->messages.size(), std::size_t(2));
        QCOMPARE(message(0), memoryFileMessage);
        QVERIFY(message(1).endsWith(QStringLiteral(" を作成できません.")));
        QVERIFY(window.isVisible());
        QCOMPARE(bytes(textOf(fixture->memory())), bytes(entry97 + "still here\r\n\r\n"));
    }

    void settingsFileThatCannotBeWrittenFallsBackToTheConfigurationFolder()
    {
        fixture->writeFile("tormel.tmt", "");
        TfrmMain &window = fixture->open();
        // A folder with the settings file's name blocks writing it. It is made after open(), so
        // the start-up does not meet it.
        std::filesystem::create_directory(fixture->path("tormel.ini"));
        fixture->memory().replaceAllBytes("saved");

        QVERIFY(window.close());

        // The memory file is saved normally; only the settings take the other path.
        QCOMPARE(fixture->readFile("tormel.tmt"), std::string("saved"));
        QCOMPARE(fixture->messages.size(), std::size_t(1));
        QCOMPARE(message(0), settingsFileMessage);
        QVERIFY(fixture->readFile("config/tormel.ini").find("[Font2]\r\nName=FixedSys\r\nSize=14\r\nStyle=0\r\n\r\n"
                             "[Options]\r\nIgnoreCase=1\r\nIgnoreWidth=1\r\nKanaAlike=0\r\nRomaji=0\r\nWordWrap=0\r\n")
                != std::string::npos);
        QCOMPARE(fixture->opened.size(), std::size_t(0)); // no err.txt in the current folder
    }

    void memoryFileCutAtNulIsKeptAsideAtClose()
    {
        // 4 bytes, the NUL and 19 more make 24. The box gets only what precedes the NUL, so saving
        // it would lose the rest.
        const std::string journal("kept\0rest of the journal", 24);
        fixture->writeFile("tormel.tmt", journal);
        TfrmMain &window = fixture->open();
        QCOMPARE(bytes(textOf(fixture->memory())), QByteArray("kept"));
        fixture->input().replaceAllBytes("new");

        QVERIFY(window.close());

        QCOMPARE(fixture->readFile("tormel.tmt"), entry97 + "new\r\n\r\nkept");
        std::vector<std::string> aside;
        // The prefix includes the dot after "tmt", so the memory file itself does not match and
        // only copies set aside are collected.
        for (const auto &entry : std::filesystem::directory_iterator(fixture->path("")))
            if (entry.path().filename().string().starts_with("tormel.tmt."))
                aside.push_back(entry.path().filename().string());
        QCOMPARE(aside.size(), std::size_t(1));
        QCOMPARE(fixture->readFile(aside[0]), journal);
        // The message names the copy by its full path, so the user can find the uncut journal.
        QVERIFY(message(0).contains(QString::fromStdString(fixture->path(aside[0]))));
    }
};

// The class has Q_OBJECT and is defined in a .cpp file, so its moc output must be included here,
// after the class.
TORMEL_UI_TEST(LifeCycleTest)
#include "life_cycle_test.moc"
