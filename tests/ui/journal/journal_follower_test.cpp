#include "core/files/file_identity.h"
#include "tests/ui/box_text.h"
#include "tests/ui/ui_test.h"
#include "tests/ui/window_fixture.h"

#include <Qsci/qsciscintilla.h>

#include <filesystem>

using namespace tormel;
using namespace tormel::uitest;

namespace {

std::string entry(const std::string &stamp, const std::string &text)
{
    return "[" + stamp + "]\r\n" + text + "\r\n\r\n";
}

const std::string stamped = "[2004/05/17 9:03:07]\r\n"; // the fixture's clock
const std::string old = entry("2004/05/01 8:00:00", "an old note with a word in it");
const std::string fromThere = entry("2004/05/16 10:00:00", "from the other machine");
const std::string alsoFromThere = entry("2004/05/16 11:00:00", "a second one from there");
const std::string later = entry("2004/05/17 10:00:00", "from there, later than the clock here");
constexpr int wait = 8000;

} // namespace

// The memory box follows the journal on disk while the program runs, and two machines' notes
// are merged rather than one set aside: what a sync tool between them needs.
class JournalFollowerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<WindowFixture> fixture;

    // As a sync tool writes: a new file renamed over the journal.
    void arrive(const std::string &name, const std::string &bytes) const
    {
        fixture->writeFile(name + ".syncing", bytes);
        std::filesystem::rename(fixture->path(name + ".syncing"), fixture->path(name));
    }
    std::vector<std::string> namesIn(const std::string &folder, const std::string &prefix) const
    {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto &each : std::filesystem::directory_iterator(fixture->path(folder), error))
            if (each.path().filename().string().starts_with(prefix))
                names.push_back(each.path().filename().string());
        return names;
    }

private slots:
    void init() { fixture = std::make_unique<WindowFixture>(); }
    void cleanup() { fixture.reset(); }

    // Another version taken in keeps the selection on the words the user selected, and the
    // view on the lines they were reading.
    void anIdleBoxTakesTheNewVersionInAndKeepsItsPlace()
    {
        std::string journal;
        for (int day = 1; day <= 60; ++day)
            journal += entry("2004/04/" + std::to_string(day % 28 + 1) + " 12:00:00", "filler line " + std::to_string(day));
        journal += old;
        fixture->writeFile("tormel.tmt", journal);
        fixture->open();
        TextBox &box = fixture->memory();
        const long word = long(journal.find("word"));
        box.SendScintilla(QsciScintilla::SCI_SETSEL, word, word + 4);
        box.SendScintilla(QsciScintilla::SCI_SETFIRSTVISIBLELINE, 150L);
        const long lineAtTop = box.SendScintilla(QsciScintilla::SCI_GETFIRSTVISIBLELINE);

        arrive("tormel.tmt", fromThere + alsoFromThere + journal);
        QTRY_COMPARE_WITH_TIMEOUT(textOf(box), fromThere + alsoFromThere + journal, wait);

        const long moved = long(fromThere.size() + alsoFromThere.size());
        QCOMPARE(box.SendScintilla(QsciScintilla::SCI_GETSELECTIONSTART), word + moved);
        QCOMPARE(box.SendScintilla(QsciScintilla::SCI_GETSELECTIONEND), word + moved + 4);
        QCOMPARE(box.SendScintilla(QsciScintilla::SCI_GETFIRSTVISIBLELINE), lineAtTop + 6);
        QVERIFY(!box.isUndoAvailable());
        QVERIFY(fixture->messages.empty());
    }

    void bothSidesKeepTheirNotes_data()
    {
        QTest::addColumn<bool>("beforeTheSave"); // the other version arrives before this one's save
        QTest::addRow("the other version arrives first") << true;
        QTest::addRow("this machine saved first") << false;
    }

    // A note here and a note there: both in the journal, newest first, nothing set aside, no
    // message box.
    void bothSidesKeepTheirNotes()
    {
        QFETCH(bool, beforeTheSave);
        fixture->writeFile("tormel.tmt", old);
        TfrmMain &window = fixture->open();
        fixture->input().replaceAllBytes("here");
        fixture->item("A3").trigger();
        if (!beforeTheSave)
            QTRY_COMPARE_WITH_TIMEOUT(fixture->readFile("tormel.tmt"), stamped + "here\r\n\r\n" + old, wait);
        arrive("tormel.tmt", fromThere + old);

        const std::string both = stamped + "here\r\n\r\n" + fromThere + old;
        QTRY_COMPARE_WITH_TIMEOUT(fixture->readFile("tormel.tmt"), both, wait);
        QCOMPARE(textOf(fixture->memory()), both);
        QVERIFY(window.close());
        QCOMPARE(fixture->readFile("tormel.tmt"), both);
        QVERIFY(fixture->messages.empty());
        QVERIFY(namesIn("", "tormel.tmt.").empty());
    }

    // A sync tool may remove the journal for a moment before the new one arrives: the box
    // waits for it and is never emptied on the way.
    void aJournalGoneForAMomentIsWaitedFor()
    {
        fixture->writeFile("tormel.tmt", old);
        fixture->open();
        bool emptied = false;
        connect(&fixture->memory(), &QsciScintilla::textChanged, this,
                [this, &emptied] { emptied = emptied || fixture->memory().bytesView().empty(); });
        std::filesystem::remove(fixture->path("tormel.tmt"));
        // Long enough for the watch to look while there is no journal.
        QTest::qWait(700);
        arrive("tormel.tmt", fromThere + old);
        QTRY_COMPARE_WITH_TIMEOUT(textOf(fixture->memory()), fromThere + old, wait);
        QVERIFY(!emptied);
    }

    void aConflictCopyIsFoldedIn_data()
    {
        QTest::addColumn<bool>("atStart");
        QTest::addRow("there at start") << true;
        QTest::addRow("arriving while running") << false;
    }

    // The copy's notes join the journal and the copy leaves the synced folder for this
    // machine's own; the same copy again adds nothing.
    void aConflictCopyIsFoldedIn()
    {
        QFETCH(bool, atStart);
        const std::string copyName = "tormel.sync-conflict-20040517-090000-ABCDEF7.tmt";
        fixture->writeFile("tormel.tmt", old);
        if (atStart) {
            // The version both machines had, read at an earlier start.
            fixture->open();
            fixture->window.reset();
            fixture->writeFile("tormel.tmt", alsoFromThere + old);
            fixture->writeFile(copyName, fromThere + old);
        }
        TfrmMain &window = fixture->open();
        if (!atStart) {
            arrive("tormel.tmt", alsoFromThere + old);
            QTRY_COMPARE_WITH_TIMEOUT(textOf(fixture->memory()), alsoFromThere + old, wait);
            arrive(copyName, fromThere + old);
        }
        const std::string both = alsoFromThere + fromThere + old;
        QTRY_COMPARE_WITH_TIMEOUT(textOf(fixture->memory()), both, wait);
        QTRY_VERIFY_WITH_TIMEOUT(namesIn("", "tormel.sync-conflict").empty(), wait);
        QCOMPARE(namesIn("state/kept", "tormel.sync-conflict"), std::vector<std::string>{copyName});
        QVERIFY(window.close());
        QCOMPARE(fixture->readFile("tormel.tmt"), both);
        QVERIFY(fixture->messages.empty());
    }

    // A journal kept in a sync tool's own folder through a link: the new version and the
    // conflict copy arrive there, and the link stays a link.
    void aJournalBehindALinkIsFollowedWhereItLies()
    {
        std::filesystem::create_directory(fixture->path("synced"));
        fixture->writeFile("synced/journal.tmt", old);
        std::filesystem::create_symlink(fixture->path("synced/journal.tmt"), fixture->path("tormel.tmt"));
        TfrmMain &window = fixture->open();
        arrive("synced/journal.tmt", alsoFromThere + old);
        QTRY_COMPARE_WITH_TIMEOUT(textOf(fixture->memory()), alsoFromThere + old, wait);
        arrive("synced/journal (conflicted copy 2004-05-17 090000).tmt", fromThere + old);
        QTRY_COMPARE_WITH_TIMEOUT(textOf(fixture->memory()), alsoFromThere + fromThere + old, wait);
        QVERIFY(window.close());
        QVERIFY(std::filesystem::is_symlink(fixture->path("tormel.tmt")));
        QCOMPARE(fixture->readFile("synced/journal.tmt"), alsoFromThere + fromThere + old);
        QCOMPARE(namesIn("synced", "journal"), std::vector<std::string>{"journal.tmt"});
        QVERIFY(fixture->messages.empty());
    }

    // Another journal on the same state folder (a changed data folder) gets nothing of the
    // first one's notes.
    void anotherJournalTakesNothingFromTheStateFolder()
    {
        fixture->writeFile("tormel.tmt", old);
        TfrmMain &first = fixture->open();
        fixture->input().replaceAllBytes("mine");
        QVERIFY(first.close());
        fixture->window.reset();
        std::filesystem::create_directory(fixture->path("elsewhere"));
        fixture->writeFile("elsewhere/tormel.tmt", fromThere);
        setProgramFilePath(fixture->path("elsewhere/tormel"));

        TfrmMain &window = fixture->open();
        QCOMPARE(textOf(fixture->memory()), fromThere);
        QVERIFY(window.close());
        QCOMPARE(fixture->readFile("elsewhere/tormel.tmt"), fromThere);
    }

    void aCloseWithNothingToWriteLeavesTheJournalAsItLies_data()
    {
        QTest::addColumn<QString>("before"); // what happened before the close
        QTest::addRow("nothing") << QString();
        QTest::addRow("another version taken in") << QStringLiteral("taken in");
        QTest::addRow("a note saved") << QStringLiteral("saved");
        QTest::addRow("a note saved, then another version taken in") << QStringLiteral("saved, taken in");
    }

    // A close with nothing of its own to write leaves the journal the very file it is: a sync
    // tool would count a rewrite as this machine's change, and set it against a newer version
    // on its way from another machine. The next start finds it so.
    void aCloseWithNothingToWriteLeavesTheJournalAsItLies()
    {
        QFETCH(QString, before);
        fixture->writeFile("tormel.tmt", old);
        TfrmMain &window = fixture->open();
        std::string expected = old;
        if (before.startsWith(QStringLiteral("saved"))) {
            expected = stamped + "here\r\n\r\n" + expected;
            fixture->input().replaceAllBytes("here");
            fixture->item("A3").trigger();
            QTRY_COMPARE_WITH_TIMEOUT(fixture->readFile("tormel.tmt"), expected, wait);
        }
        if (before.endsWith(QStringLiteral("taken in"))) {
            expected = later + expected;
            arrive("tormel.tmt", expected);
            QTRY_COMPARE_WITH_TIMEOUT(textOf(fixture->memory()), expected, wait);
        }
        const std::optional<FileIdentity> lying = fileIdentity(fixture->path("tormel.tmt"));
        QVERIFY(window.close());
        QVERIFY(fileIdentity(fixture->path("tormel.tmt")) == lying);
        QCOMPARE(fixture->readFile("tormel.tmt"), expected);
        fixture->window.reset();
        TfrmMain &again = fixture->open();
        QCOMPARE(textOf(fixture->memory()), expected);
        QVERIFY(again.close());
        QCOMPARE(fixture->readFile("tormel.tmt"), expected);
        QVERIFY(fixture->messages.empty());
    }

    // A journal put back to an older version while the program was closed (a restore, a sync
    // tool that lets the newer file win) gets this machine's notes back, and says so once.
    void notesLostBehindItsBackComeBackAtTheNextStart()
    {
        fixture->writeFile("tormel.tmt", old);
        TfrmMain &first = fixture->open();
        fixture->input().replaceAllBytes("mine");
        QVERIFY(first.close());
        fixture->window.reset();
        QCOMPARE(fixture->readFile("tormel.tmt"), stamped + "mine\r\n\r\n" + old);
        arrive("tormel.tmt", fromThere + old);

        TfrmMain &window = fixture->open();
        QCOMPARE(textOf(fixture->memory()), stamped + "mine\r\n\r\n" + fromThere + old);
        QTRY_VERIFY_WITH_TIMEOUT(window.windowTitle().endsWith(QStringLiteral("  [消えていた 1 件を戻しました]")), wait);
        QVERIFY(window.close());
        QCOMPARE(fixture->readFile("tormel.tmt"), stamped + "mine\r\n\r\n" + fromThere + old);
        QVERIFY(fixture->messages.empty());
    }
};

TORMEL_UI_TEST(JournalFollowerTest)
#include "journal_follower_test.moc"
