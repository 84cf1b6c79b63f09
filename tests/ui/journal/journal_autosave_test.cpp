/*
 * Drives the program's window through its two boxes and its items, then polls the fixture's folder
 * until the expected bytes are there. Text in the input box is kept as a draft until it is
 * appended, which puts it on top of the memory box under a stamp, and the memory box is what
 * tormel.tmt receives. Tests about a start put the journal, draft or log in place before
 * fixture->open(), since that call reads them. Saves come some time after a change, so their
 * results are polled with a bound, while what a start or a close has done is compared at once.
 */
#include "tests/ui/ui_test.h"
#include "tests/ui/window_fixture.h"

#include <QRegularExpression>

#include "core/files/text_file.h"
#include "core/journal/change_log.h"

#include <filesystem>

using namespace tormel;
using namespace tormel::uitest;

namespace {

// The fixture's clock gives every append this same stamp, so whole files can be compared, even
// with two entries in them.
const std::string entry97 = "[2004/05/17 9:03:07]\r\n";
// The window's saves run on the fixture's fast clock; a bound far beyond it.
constexpr int saveWait = 8000;

} // namespace

// The journal and the input box reach the disk while the program runs, without a close.
class JournalAutosaveTest : public QObject {
    Q_OBJECT

    std::unique_ptr<WindowFixture> fixture;

    bool exists(const std::string &name) const { return std::filesystem::exists(fixture->path(name)); }
    // Full paths of what was set aside beside the journal, folders included. Callers end the
    // prefix with a dot, so that "tormel.draft." cannot match tormel.draft itself, and compare the
    // paths with those named in the messages.
    std::vector<std::string> keptFiles(const std::string &prefix) const
    {
        std::vector<std::string> kept;
        for (const auto &entry : std::filesystem::directory_iterator(std::filesystem::path(fixture->path("tormel")).parent_path()))
            if (entry.path().filename().string().rfind(prefix, 0) == 0 && entry.path().extension() == ".bak")
                kept.push_back(entry.path().string());
        return kept;
    }

private slots:
    // Qt Test runs init and cleanup around every data row, so no row sees the files of the one
    // before.
    void init() { fixture = std::make_unique<WindowFixture>(); }
    void cleanup() { fixture.reset(); }

    void anAppendIsOnDiskWithoutAClose()
    {
        fixture->writeFile("tormel.tmt", "older");
        TfrmMain &window = fixture->open();
        fixture->input().replaceAllBytes("captured");
        fixture->item("A3").trigger();
        // The entry is the stamp line, the text and a blank line, placed above what was there. The
        // draft is polled on its own, as it need not be emptied at the same moment.
        QTRY_COMPARE_WITH_TIMEOUT(fixture->readFile("tormel.tmt"), entry97 + "captured\r\n\r\nolder", saveWait);
        QTRY_VERIFY_WITH_TIMEOUT(fixture->draft().empty(), saveWait);
        QVERIFY(fixture->messages.empty());
        QVERIFY(!window.windowTitle().contains(QStringLiteral("未保存")));

        // Typing into the memory box is saved the same way.
        fixture->memory().prependBytes("by hand ");
        QTRY_COMPARE_WITH_TIMEOUT(fixture->readFile("tormel.tmt"), "by hand " + entry97 + "captured\r\n\r\nolder",
                                  saveWait);
    }

    void theInputBoxIsKeptAsADraftUntilItIsEmptied()
    {
        fixture->writeFile("tormel.tmt", "");
        TfrmMain &window = fixture->open();
        fixture->input().replaceAllBytes("typed\r\nnot appended");
        QTRY_COMPARE_WITH_TIMEOUT(fixture->draft(), std::string("typed\r\nnot appended"), saveWait);
        // A draft alone must leave the journal as it was: only an append or a close turns it into
        // an entry.
        QCOMPARE(fixture->readFile("tormel.tmt"), std::string());
        fixture->item("C3").trigger();
        QTRY_VERIFY_WITH_TIMEOUT(fixture->draft().empty(), saveWait);

        fixture->input().replaceAllBytes("at the close");
        // Waits until a draft exists, so that the close has one to clear. The close appends the
        // text itself, and the text emptied earlier must not turn up in the journal.
        QTRY_VERIFY_WITH_TIMEOUT(!fixture->draft().empty(), saveWait);
        QVERIFY(window.close());
        QVERIFY(fixture->draft().empty());
        QCOMPARE(fixture->readFile("tormel.tmt"), entry97 + "at the close\r\n\r\n");
    }

    void aDraftComesBackBeforeTheCommandLineFile_data()
    {
        QTest::addColumn<bool>("commandLine");
        QTest::addRow("alone") << false;
        QTest::addRow("with a command-line file") << true;
    }

    void aDraftComesBackBeforeTheCommandLineFile()
    {
        QFETCH(bool, commandLine);
        fixture->writeFile("tormel.tmt", "older");
        fixture->writeFile("tormel.draft", "left\r\nbehind");
        fixture->writeFile("note.txt", "from the file");
        if (commandLine)
            fixture->setCommandLineFile("note.txt");
        fixture->open();
        QVERIFY(fixture->messages.empty());
        if (!commandLine) {
            QCOMPARE(bytes(textOf(fixture->input())), QByteArray("left\r\nbehind"));
            QCOMPARE(bytes(textOf(fixture->memory())), QByteArray("older"));
            QCOMPARE(fixture->draft(), std::string("left\r\nbehind"));
            // Moved into this machine's state folder, gone from beside the journal.
            QVERIFY(!exists("tormel.draft"));
            return;
        }
        // The start's own append makes it an entry, as for any text in the input box.
        QCOMPARE(bytes(textOf(fixture->input())), QByteArray("from the file"));
        // Compared from the stamp's closing bracket on, which leaves the time of the start's
        // append open. The draft has to be appended before the file's text takes its place in the
        // box, or it would be lost.
        QVERIFY(textOf(fixture->memory()).ends_with("]\r\nleft\r\nbehind\r\n\r\nolder"));
        QTRY_COMPARE_WITH_TIMEOUT(fixture->draft(), std::string("from the file"), saveWait);
        QTRY_VERIFY_WITH_TIMEOUT(fixture->readFile("tormel.tmt").ends_with("]\r\nleft\r\nbehind\r\n\r\nolder"), saveWait);
    }

    void aDraftTheBoxDoesNotTakeWholeIsKeptAside_data()
    {
        QTest::addColumn<QString>("draft");  // "folder" in its place, or bytes with NULs
        QTest::addColumn<QByteArray>("input"); // what the input box and the draft then hold
        QTest::addRow("unreadable") << "folder" << QByteArray();
        QTest::addRow("with NUL bytes") << "NUL" << QByteArray("left");
    }

    // Kept whole under a new name, said so; the input box takes what precedes a NUL, as every
    // load does, so that no NUL reaches the memory file through a note.
    void aDraftTheBoxDoesNotTakeWholeIsKeptAside()
    {
        QFETCH(QString, draft);
        QFETCH(QByteArray, input);
        // Thirteen bytes: "left", a NUL, "behind" and two NULs, the last being the literal's own
        // terminator. The box takes the four before the first NUL.
        const std::string written("left\0behind\0", 13);
        fixture->writeFile("tormel.tmt", "older");
        // A folder under the draft's name exists but cannot be read as a file.
        if (draft == QStringLiteral("folder"))
            std::filesystem::create_directory(fixture->path("tormel.draft"));
        else
            fixture->writeFile("tormel.draft", written);
        fixture->open();
        const auto kept = keptFiles("tormel.draft.");
        QCOMPARE(kept.size(), std::size_t(1));
        if (draft == QStringLiteral("folder")) {
            QVERIFY(std::filesystem::is_directory(kept.front()));
            QVERIFY(!exists("tormel.draft"));
        } else {
            QCOMPARE(fixture->readFile(std::filesystem::path(kept.front()).filename().string()), written);
            // The draft now holds only the part the box took; the whole is in the kept file.
            QCOMPARE(fixture->draft(), input.toStdString());
        }
        QCOMPARE(fixture->messages.size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(fixture->messages.front().text),
                 QStringLiteral("起動時に入力ボックスへ戻せなかった下書きを、次の名前で残しました。\r\n")
                     + QString::fromStdString(kept.front()));
        QCOMPARE(bytes(textOf(fixture->input())), input);
        QCOMPARE(bytes(textOf(fixture->memory())), QByteArray("older"));
    }

    // No dialog while running: the caption says so until a save gets through.
    void aFailingSaveShowsInTheCaptionUntilOneSucceeds()
    {
        fixture->writeFile("tormel.tmt", "older");
        TfrmMain &window = fixture->open();
        window.Timer1Timer();
        // With a folder under the journal's name a save cannot put its file there, while the log
        // in the state folder can still be written.
        std::filesystem::remove(fixture->path("tormel.tmt"));
        std::filesystem::create_directory(fixture->path("tormel.tmt"));

        fixture->input().replaceAllBytes("kept in memory");
        fixture->item("A3").trigger();
        QTRY_COMPARE_WITH_TIMEOUT(window.windowTitle(), QStringLiteral("トルメリ  [未保存]"), saveWait);
        QVERIFY(fixture->messages.empty());
        // On disk all the same, in the log: the note, and the input box emptied with it.
        const std::string journal = fixture->path("tormel.tmt");
        const LogReplay logged = replayLog(fixture->readFile("state/log"), journal, std::nullopt);
        // An optional holding "" means the emptied input box was logged; an empty optional would
        // mean nothing was logged for it.
        QCOMPARE(logged.input, std::optional<std::string>(""));
        // No file identity is passed, so the edit may be counted as placed or unplaced. The sum of
        // one says the note is logged exactly once.
        QCOMPARE(logged.edits.size() + logged.unplaced.size(), std::size_t(1));
        // A timer tick must not wipe the mark while the save still fails.
        window.Timer1Timer();
        QCOMPARE(window.windowTitle(), QStringLiteral("トルメリ  [未保存]"));

        std::filesystem::remove(fixture->path("tormel.tmt"));
        fixture->input().replaceAllBytes("next");
        QTRY_COMPARE_WITH_TIMEOUT(window.windowTitle(), QStringLiteral("トルメリ"), saveWait);
        // The file was gone, so both the note and "older" can only have come from the memory box.
        QCOMPARE(fixture->readFile("tormel.tmt"), entry97 + "kept in memory\r\n\r\nolder");
        QCOMPARE(fixture->draft(), std::string("next"));
        QVERIFY(fixture->messages.empty());
    }

    void aMemoryFileNotLoadedInFullMovesAsideOnce()
    {
        // Nine bytes, of which the box loads the four before the NUL. Saving the box over the file
        // would lose the rest, so the first save has to set the original aside.
        const std::string stored("kept\0rest", 9);
        fixture->writeFile("tormel.tmt", stored);
        fixture->open();
        fixture->input().replaceAllBytes("one");
        fixture->item("A3").trigger();
        QTRY_COMPARE_WITH_TIMEOUT(fixture->readFile("tormel.tmt"), entry97 + "one\r\n\r\nkept", saveWait);
        QTRY_COMPARE(fixture->messages.size(), std::size_t(1));
        const auto kept = keptFiles("tormel.tmt.");
        QCOMPARE(kept.size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(fixture->messages.front().text),
                 QStringLiteral("起動時に読み込めなかった記憶ファイルを、次の名前で残しました。\r\n")
                     + QString::fromStdString(kept.front()));
        QCOMPARE(fixture->readFile(std::filesystem::path(kept.front()).filename().string()), stored);

        fixture->input().replaceAllBytes("two");
        fixture->item("A3").trigger();
        // By now the journal is the program's own complete file, so neither this save nor the
        // close may set it aside or report again.
        QTRY_COMPARE_WITH_TIMEOUT(fixture->readFile("tormel.tmt"), entry97 + "two\r\n\r\n" + entry97 + "one\r\n\r\nkept",
                                  saveWait);
        QVERIFY(fixture->window->close());
        QCOMPARE(fixture->messages.size(), std::size_t(1));
        QCOMPARE(keptFiles("tormel.tmt.").size(), std::size_t(1));
    }

    void aLogLeftByACrashIsReplayedOnce_data()
    {
        QTest::addColumn<QString>("moment");
        QTest::addRow("before the rewrite") << "before";
        QTest::addRow("between the rewrite and the log's renewal") << "between";
        QTest::addRow("another program changed the journal since") << "outside";
    }

    // A note and the input box's text were logged; the crash came at one of the journal's steps.
    void aLogLeftByACrashIsReplayedOnce()
    {
        QFETCH(QString, moment);
        const std::string note = entry97 + "noted\r\n\r\n";
        const std::string journal = fixture->path("tormel.tmt");
        saveTextFile(journal, "older");
        // The header ties the log to the journal's identity while it still holds "older", so it
        // must be built before the rewrites below. With both numbers zero the edit inserts the
        // note at the top and removes nothing, giving note + "older".
        std::string log = logHeader(journal, fileIdentity(journal)) + logBatch({{{0, 0, note}}, "typed on"});
        // The journal already contains the note and the commit records that rewrite. Replaying the
        // edit again would put the note in twice.
        if (moment == QStringLiteral("between"))
            log += logCommit(saveTextFile(journal, note + "older"));
        // Rewritten without a commit, so the journal matches nothing the log knows. The note is
        // then kept in a file of its own instead of being placed in foreign text.
        if (moment == QStringLiteral("outside"))
            saveTextFile(journal, "changed elsewhere");
        std::filesystem::create_directory(fixture->path("state"));
        fixture->writeFile("state/log", log);

        fixture->open();
        QCOMPARE(bytes(textOf(fixture->input())), QByteArray("typed on"));
        if (moment == QStringLiteral("outside")) {
            QCOMPARE(bytes(textOf(fixture->memory())), QByteArray("changed elsewhere"));
            QCOMPARE(fixture->messages.size(), std::size_t(1));
            // The path is the message's last line; readFile wants it relative to the fixture's
            // folder.
            const std::string kept = fixture->messages.front().text.substr(fixture->messages.front().text.rfind('\n') + 1);
            QCOMPARE(fixture->readFile(std::filesystem::relative(kept, fixture->path("")).string()), note);
            QCOMPARE(fixture->draft(), std::string("typed on"));
            return;
        }
        QVERIFY(fixture->messages.empty());
        QCOMPARE(bytes(textOf(fixture->memory())), bytes(note + "older"));
        // Written when the program is idle, and then nothing is left to replay.
        QTRY_COMPARE_WITH_TIMEOUT(fixture->readFile("tormel.tmt"), note + "older", saveWait);
        // Read against the journal's present identity: a renewed log belongs to the rewritten file
        // and has no edits left for it.
        QTRY_VERIFY_WITH_TIMEOUT(replayLog(fixture->readFile("state/log"), journal, fileIdentity(journal)).edits.empty(),
                                 saveWait);
        QCOMPARE(fixture->draft(), std::string("typed on"));
        QVERIFY(fixture->window->close());
        // The close appends the restored input text above the replayed note, each present once,
        // and leaves no log for the next start.
        QCOMPARE(fixture->readFile("tormel.tmt"), entry97 + "typed on\r\n\r\n" + note + "older");
        QVERIFY(!exists("state/log"));
    }

    // The start's own load is no change: nothing is written until the user changes something.
    void aStartWritesNothing()
    {
        // A journal the box cannot load in full makes a stray save visible twice: the bytes from
        // the NUL on would go, and a .bak file would appear.
        const std::string stored("kept\0rest", 9);
        fixture->writeFile("tormel.tmt", stored);
        fixture->open();
        QTest::qWait(400); // many times every period of the window's fast clock
        QCOMPARE(fixture->readFile("tormel.tmt"), stored);
        QVERIFY(keptFiles("tormel.tmt.").empty());
        QVERIFY(fixture->draft().empty());
    }
};

TORMEL_UI_TEST(JournalAutosaveTest)
#include "journal_autosave_test.moc"
