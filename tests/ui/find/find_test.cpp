/*
 * Drives the find bar and the journal search behind it through real windows, and checks what a
 * user would see: the status text, the selection in the memory box, the focus and the settings
 * kept after a close. The usual path is to write a journal file, open the window, wait until it is
 * active, press Ctrl+F, put a word in the field and then press keys. Expected selections are
 * constants or come from a plain text search made apart from the bar. Counting may go on after the
 * keys return, so status checks poll for the result, and "…" at the end marks a search still
 * running.
 */
#include "core/search/romaji_reading.h"
#include "platform/find/find_bar.h"
#include "platform/find/journal_search.h"
#include "platform/journal/box_take_in.h"
#include "tests/ui/ui_test.h"
#include "tests/ui/window_fixture.h"

#include <QAccessible>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>

#include <fstream>

using namespace tormel;
using namespace tormel::uitest;

namespace {

// Three matches of "ABC" in full and half width, the second in the middle line.
const std::string journal = "[2] first ＡＢＣ\r\n[1] abc second\r\n[0] third ABC\r\n";
// Byte positions in UTF-8, not characters: each full width letter takes 3 bytes, so the first line
// with its line end is 10 + 9 + 2 = 21 bytes. The second match is then at 21 + 4 = 25, and the
// third at 37 + 10 = 47.
constexpr long firstAbc = 10, secondAbc = 25, thirdAbc = 47;

// Where a word is in a text, each after the one before: what the bar should count.
std::vector<long> occurrences(const std::string &text, const std::string &word)
{
    // The word must not be empty, or the loop would find position 0 for ever. Stepping by the
    // word's size leaves overlaps out: "ww" in "www" gives one place, not two.
    std::vector<long> at;
    for (auto found = text.find(word); found != std::string::npos; found = text.find(word, found + word.size()))
        at.push_back(long(found));
    return at;
}

// A journal of many entries, the word only in the oldest, beyond the first stretch a turn
// of the search takes.
std::string journalWithTheWordAtTheEnd(const std::string &word)
{
    // At least three stretches of filler come before the word, so one turn cannot reach it and the
    // search is still running when the typing of the word returns.
    std::string text;
    while (text.size() < 3 * JournalSearch::stretch)
        text += "[2026/01/01 9:00:00]\r\nthe quick brown fox\r\n\r\n";
    return text + "[2019/01/01 9:00:00]\r\n" + word + "\r\n\r\n";
}

} // namespace

class FindTest : public QObject {
    Q_OBJECT

    std::unique_ptr<WindowFixture> fixture;

    // Looked up by name at each call, not kept, so the helpers stay right after a test destroys
    // the window and opens another. They dereference what they find and so need fixture->open()
    // first.
    FindBar &bar() const { return *fixture->window->findChild<FindBar *>(QStringLiteral("findBar")); }
    QLineEdit &field() const { return *fixture->window->findChild<QLineEdit *>(QStringLiteral("findField")); }
    QString status() const { return fixture->window->findChild<QLabel *>(QStringLiteral("findStatus"))->text(); }
    long selectionStart() const { return fixture->memory().SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART); }
    QString selected() const { return fixture->memory().selectedText(); }

    // The file is written before the window opens, because the journal is read from it. The wait
    // for activation matters to press(), which needs a widget that holds the focus.
    void openWithJournal()
    {
        fixture->writeFile("tormel.tmt", journal);
        fixture->open();
        fixture->window->show();
        QVERIFY(QTest::qWaitForWindowActive(fixture->window.get()));
    }

    // Sends the key to whatever has the focus now, not to a chosen widget, so a test also notices
    // when the focus went to the wrong place.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }

private slots:
    // Qt Test calls this before each test function and each of its data rows, and cleanup() after
    // it, so no row sees the files or window of another.
    void init() { fixture = std::make_unique<WindowFixture>(); }
    void cleanup() { fixture.reset(); }

    void ctrlFOpensTheBarOnTheSelectedWord()
    {
        openWithJournal();
        fixture->memory().setFocus();
        // The word starts after "[1] abc " in the second line: 21 + 8 = 29, and its six letters
        // end at 35.
        fixture->memory().SendScintilla(QsciScintillaBase::SCI_SETSEL, 29UL, 35L); // "second"
        press(Qt::Key_F, Qt::ControlModifier);
        QVERIFY(bar().isVisible());
        QCOMPARE(field().text(), QStringLiteral("second"));
        QCOMPARE(QApplication::focusWidget(), &field());
        QCOMPARE(selected(), QStringLiteral("second"));
        QTRY_COMPARE(status(), QStringLiteral("1 / 1"));
    }

    // Typing finds the nearest match from where the search started; half width finds full.
    void typingFindsTheNearestMatchInEveryWidth()
    {
        openWithJournal();
        // Position 20 lies past the first match, which covers 10 to 19, so the nearest match going
        // forward is the second, at 25.
        fixture->memory().SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 20UL);
        fixture->memory().setFocus();
        press(Qt::Key_F, Qt::ControlModifier);
        QTest::keyClicks(&field(), QStringLiteral("abc"));
        // The selection is checked at once, as a short journal must give its match while the keys
        // are typed; only the count is waited for.
        QCOMPARE(selectionStart(), secondAbc);
        QTRY_COMPARE(status(), QStringLiteral("2 / 3"));
    }

    // Each row starts with the first match selected by the typing. Enter therefore leads to the
    // second, two F3 to the third, and a third F3 goes round to the first with a notice before the
    // figures.
    void keysGoOnAndBackAndRound_data()
    {
        QTest::addColumn<QList<int>>("keys"); // a key with Shift when negative
        QTest::addColumn<long>("selectedAt");
        QTest::addColumn<QString>("statusText");
        QTest::newRow("Enter") << QList<int>{Qt::Key_Return} << secondAbc << QStringLiteral("2 / 3");
        QTest::newRow("F3 twice") << QList<int>{Qt::Key_F3, Qt::Key_F3} << thirdAbc << QStringLiteral("3 / 3");
        QTest::newRow("round the end to the top")
            << QList<int>{Qt::Key_F3, Qt::Key_F3, Qt::Key_F3} << firstAbc << QStringLiteral("末尾から先頭へ 1 / 3");
        QTest::newRow("Shift+Enter round the top") << QList<int>{-Qt::Key_Return} << thirdAbc
                                                   << QStringLiteral("先頭から末尾へ 3 / 3");
        QTest::newRow("Shift+F3 back") << QList<int>{Qt::Key_F3, -Qt::Key_F3} << firstAbc << QStringLiteral("1 / 3");
    }

    void keysGoOnAndBackAndRound()
    {
        QFETCH(QList<int>, keys);
        QFETCH(long, selectedAt);
        QFETCH(QString, statusText);
        openWithJournal();
        fixture->memory().setFocus();
        press(Qt::Key_F, Qt::ControlModifier);
        QTest::keyClicks(&field(), QStringLiteral("abc"));
        // Fixes the starting point that the rows count from; without it a wrong first match could
        // look like a wrong step.
        QCOMPARE(selectionStart(), firstAbc);
        for (const int key : keys)
            press(Qt::Key(std::abs(key)), key < 0 ? Qt::ShiftModifier : Qt::NoModifier);
        QCOMPARE(selectionStart(), selectedAt);
        QTRY_COMPARE(status(), statusText);
        QCOMPARE(QApplication::focusWidget(), &field());
    }

    void noMatchSaysSoInTheBar()
    {
        openWithJournal();
        fixture->memory().setFocus();
        press(Qt::Key_F, Qt::ControlModifier);
        QTest::keyClicks(&field(), QStringLiteral("xyz"));
        QTRY_COMPARE(status(), QStringLiteral("見つかりません"));
        // Finding nothing is told in the bar alone, with no message to answer.
        QVERIFY(fixture->messages.empty());
    }

    void escapeClosesAndGivesTheBoxTheFocusWithTheMatchSelected()
    {
        openWithJournal();
        // The search is opened from the input box, which shows that Escape leads to the memory box
        // holding the match and not back to where the user came from.
        fixture->input().setFocus();
        press(Qt::Key_F, Qt::ControlModifier);
        QTest::keyClicks(&field(), QStringLiteral("third"));
        press(Qt::Key_Escape);
        QVERIFY(!bar().isVisible());
        QCOMPARE(QApplication::focusWidget(), &fixture->memory());
        QCOMPARE(selected(), QStringLiteral("third"));
    }

    // F3 after the bar was closed goes on from the match left selected, not back to it.
    void f3AfterEscapeGoesOn()
    {
        openWithJournal();
        fixture->memory().setFocus();
        press(Qt::Key_F, Qt::ControlModifier);
        QTest::keyClicks(&field(), QStringLiteral("abc"));
        press(Qt::Key_Escape);
        QCOMPARE(selectionStart(), firstAbc);
        press(Qt::Key_F3);
        QCOMPARE(selectionStart(), secondAbc);
        // F3 also brings the closed bar back, with the word still in it.
        QVERIFY(bar().isVisible());
    }

    // The toggles and word wrap are written at the close and read at the next start.
    void rulesAndWrapAreRememberedAcrossARestart()
    {
        openWithJournal();
        fixture->memory().setFocus();
        press(Qt::Key_F, Qt::ControlModifier);
        const QList<QToolButton *> toggles = bar().findChildren<QToolButton *>();
        for (QToolButton *toggle : toggles) {
            // A disabled toggle ignores clicks, so it is left out; the romaji one is disabled when
            // its dictionary cannot be used.
            if (toggle->isCheckable() && toggle->isEnabled())
                toggle->click();
        }
        // Taken as a value before the close, since the bar it comes from is destroyed with the
        // window. The clicks moved the rules away from their defaults, so the comparison below
        // cannot pass on defaults alone.
        const SearchRules flipped = bar().rules();
        fixture->item("W1").trigger();
        QVERIFY(fixture->window->close());
        // Only the window goes; the fixture and its files stay, and the second open() reads the
        // settings the close has written.
        fixture->window.reset();

        fixture->open();
        QCOMPARE(bar().rules(), flipped);
        QVERIFY(fixture->item("W1").isChecked());
        QCOMPARE(fixture->memory().wrapMode(), QsciScintilla::WrapWord);
        QCOMPARE(fixture->input().wrapMode(), QsciScintilla::WrapWord);
    }

    // However the journal changes under an open bar, the next key finds from what the box
    // shows now: the match after (or before) the live selection, its place among the matches
    // the journal has now, never above their number.
    void theJournalChangesWhileTheBarIsOpen_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("key"); // with Shift when negative; 0 types the word again
        for (const QString &change : {QStringLiteral("note"), QStringLiteral("hand-over"), QStringLiteral("clear"),
                                     QStringLiteral("outside reload")}) {
            QTest::addRow("%s, typing", qPrintable(change)) << change << 0;
            QTest::addRow("%s, F3", qPrintable(change)) << change << int(Qt::Key_F3);
            QTest::addRow("%s, Shift+F3", qPrintable(change)) << change << -int(Qt::Key_F3);
            QTest::addRow("%s, Esc", qPrintable(change)) << change << int(Qt::Key_Escape);
        }
    }

    void theJournalChangesWhileTheBarIsOpen()
    {
        QFETCH(QString, change);
        QFETCH(int, key);
        fixture->writeFile("tormel.tmt", "[3] abc one\r\n[2] two abc\r\n[1] abc three abc\r\n");
        fixture->open();
        fixture->window->show();
        QVERIFY(QTest::qWaitForWindowActive(fixture->window.get()));
        fixture->memory().setFocus();
        // The matches are at 4, 21, 30 and 40. From position 20 the nearest is the one at 21,
        // hence "2 / 4".
        fixture->memory().SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 20UL);
        press(Qt::Key_F, Qt::ControlModifier);
        QTest::keyClicks(&field(), QStringLiteral("abc"));
        QTRY_COMPARE(status(), QStringLiteral("2 / 4"));

        // The note contains the word itself, so adding it changes the number of matches and moves
        // the later ones.
        fixture->input().replaceAllBytes("a note with abc in it");
        if (change == QStringLiteral("note")) {
            QTest::keyClick(&field(), Qt::Key_N, Qt::ControlModifier);
        } else if (change == QStringLiteral("hand-over")) {
            fixture->writeFile("handed.txt", "handed over");
            fixture->window->WMDropFiles(fixture->path("handed.txt"));
        } else if (change == QStringLiteral("clear")) {
            // The answer has to be queued before the click, because the click asks the question
            // and takes the answer while it runs.
            fixture->answers.push_back(MessageAnswer::Yes);
            fixture->window->M3Click();
        } else {
            // As the journal's follower takes in another program's version of the file.
            takeInVersion(fixture->memory(), "[9] abc\r\n[8] nothing\r\n[7] an abc and abc\r\n" + textOf(fixture->memory()).substr(13));
        }
        // The change may have moved the focus, and the next key has to go to the field. The
        // recount is waited for before the selection is read, so the expected match is worked out
        // from the selection the key will start from.
        field().setFocus();
        QTRY_VERIFY(!status().endsWith(QStringLiteral("…")));
        const long selectedFrom = selectionStart();
        const long selectedTo = fixture->memory().SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);

        if (key == 0) {
            // Removing and retyping the last letter gives the same word but starts a new search.
            // Which match it picks is left open here: the selection need only be one of those
            // counted, with its right place.
            press(Qt::Key_Backspace);
            QTest::keyClicks(&field(), QStringLiteral("c"));
        } else {
            press(Qt::Key(std::abs(key)), key < 0 ? Qt::ShiftModifier : Qt::NoModifier);
        }
        const std::string text = textOf(fixture->memory());
        const std::vector<long> at = occurrences(text, "abc");
        if (key == Qt::Key_Escape) {
            QVERIFY(!bar().isVisible());
            // Lets queued work run first, so that a late search step moving the selection after
            // the close would be noticed.
            QCoreApplication::processEvents();
            QCOMPARE(selectionStart(), selectedFrom);
            return;
        }
        QTRY_VERIFY(!status().endsWith(QStringLiteral("…")));
        // Clearing can leave the journal without a match, and then there is no selection to
        // compare.
        if (at.empty()) {
            QCOMPARE(status(), QStringLiteral("見つかりません"));
            return;
        }
        // Example for the outside reload: the matches are then at 4, 29, 37, 50, 59 and 69. With
        // the selection on 50 to 53, F3 expects 59 and "5 / 6", while Shift+F3 expects 37 and "3 /
        // 6".
        long expected = selectionStart();
        if (key == Qt::Key_F3) {
            // Searching from the end of the selection skips the match selected now; past the last
            // match it goes round to the first.
            const auto next = std::lower_bound(at.begin(), at.end(), selectedTo);
            expected = next == at.end() ? at.front() : *next;
        } else if (key == -Qt::Key_F3) {
            // This finds the first match at or after the selection's start, so the one before it
            // is the previous match; with none before, it goes round to the last.
            const auto next = std::lower_bound(at.begin(), at.end(), selectedFrom);
            expected = next == at.begin() ? at.back() : *std::prev(next);
        }
        QCOMPARE(selectionStart(), expected);
        QCOMPARE(selected(), QStringLiteral("abc"));
        const auto place = std::find(at.begin(), at.end(), expected) - at.begin() + 1;
        // Only the end is compared, since a notice about going round may stand before the figures.
        QTRY_VERIFY2(status().endsWith(QStringLiteral("%1 / %2").arg(place).arg(at.size())), qPrintable(status()));
    }

    // A search that has not ended when the user goes on (into the memory box to type, or a
    // note added from the field) ends without selecting: the keys typed never replace a match.
    void aSearchStillRunningNeverSelectsOnceTheUserMovedOn_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Shift+F6 into the memory box") << QStringLiteral("into the box");
        QTest::newRow("Shift+F6 into the memory box and type at once") << QStringLiteral("into the box, typing");
        QTest::newRow("Ctrl+N from the field") << QStringLiteral("note");
    }

    void aSearchStillRunningNeverSelectsOnceTheUserMovedOn()
    {
        QFETCH(QString, how);
        const std::string journal = journalWithTheWordAtTheEnd("ZQXW");
        fixture->writeFile("tormel.tmt", journal);
        fixture->open();
        fixture->window->show();
        QVERIFY(QTest::qWaitForWindowActive(fixture->window.get()));
        fixture->memory().setFocus();
        press(Qt::Key_F, Qt::ControlModifier);
        QTest::keyClicks(&field(), QStringLiteral("zqxw"));
        // The condition for the whole test: were the search already over, the rows would prove
        // nothing about one that ends later.
        QCOMPARE(status(), QStringLiteral("…"));
        // The caret stands at the start of the journal, so typed keys land in front of it: "xy",
        // or "hexy" when "he" was typed while the search still ran. A match selected in between
        // would be replaced and the text would differ.
        std::string expected = "xy" + journal;
        if (how == QStringLiteral("note")) {
            fixture->input().replaceAllBytes("note");
            QTest::keyClick(&field(), Qt::Key_N, Qt::ControlModifier);
            expected = textOf(fixture->memory());
        } else {
            press(Qt::Key_F6, Qt::ShiftModifier);
            QCOMPARE(QApplication::focusWidget(), &fixture->memory());
            if (how.endsWith(QStringLiteral("typing"))) {
                QTest::keyClicks(&fixture->memory(), QStringLiteral("he"));
                expected = "hexy" + journal;
            }
        }
        // A count without a place means the word was found but not selected. The longer timeout
        // leaves room for the search to go through several stretches.
        QTRY_COMPARE_WITH_TIMEOUT(status(), QStringLiteral("1 件"), 10000);
        // After a note the focus may still be in the field, where typing would change the word, so
        // that row only compares the text taken right after the note.
        if (how != QStringLiteral("note"))
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("xy"));
        QCOMPARE(selected(), QString());
        QCOMPARE(textOf(fixture->memory()), expected);
    }

    // Overlapping words are counted each after the one before; next and previous go round
    // the counted ones, and the place shown is never above their number.
    void overlappingWordsNeverShowAPlaceAboveTheCount_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("ww in www") << QStringLiteral("ww") << QByteArray("x www y");
        QTest::newRow("long vowel marks") << QStringLiteral("ーー") << QByteArray("ーーー");
        QTest::newRow("full stops") << QStringLiteral("。。") << QByteArray("。。。。。");
    }

    void overlappingWordsNeverShowAPlaceAboveTheCount()
    {
        QFETCH(QString, word);
        QFETCH(QByteArray, text);
        fixture->writeFile("tormel.tmt", text.toStdString());
        fixture->open();
        fixture->window->show();
        QVERIFY(QTest::qWaitForWindowActive(fixture->window.get()));
        fixture->memory().setFocus();
        press(Qt::Key_F, Qt::ControlModifier);
        field().setText(word);
        const int count = int(occurrences(text.toStdString(), word.toStdString()).size());
        // The largest count among the rows is 2, for five full stops, so three steps forward and
        // two back go round both ends in each row.
        for (const int key : {int(Qt::Key_F3), int(Qt::Key_F3), int(Qt::Key_F3), -int(Qt::Key_F3), -int(Qt::Key_F3)}) {
            press(Qt::Key(std::abs(key)), key < 0 ? Qt::ShiftModifier : Qt::NoModifier);
            QTRY_VERIFY(!status().endsWith(QStringLiteral("…")));
            QCOMPARE(selected(), word);
            QCOMPARE(status().section(QLatin1Char('/'), -1).trimmed().toInt(), count);
            // The place is the last word before the slash. The space in front of the slash leaves
            // an empty last part, so the number is the second from the end: "末尾から先頭へ 1 / 2" gives
            // 1.
            QVERIFY2(status().section(QLatin1Char('/'), 0, 0).section(QLatin1Char(' '), -2, -2).toInt() <= count,
                     qPrintable(status()));
        }
    }

    // Long words are found; a paste longer than the field takes is cut, and the bar says so.
    void longWordsAreFoundAndAPasteCutSaysSo()
    {
        std::string word;
        for (int i = 0; i < 2100; ++i)
            word += char('a' + i % 26);
        fixture->writeFile("tormel.tmt", "[1] " + word + "\r\n");
        fixture->open();
        fixture->window->show();
        QVERIFY(QTest::qWaitForWindowActive(fixture->window.get()));
        fixture->memory().setFocus();
        press(Qt::Key_F, Qt::ControlModifier);
        field().setText(QString::fromStdString(word));
        QTRY_COMPARE(status(), QStringLiteral("1 / 1"));
        // The word begins right after "[1] ", which is 4 bytes.
        QCOMPARE(selectionStart(), 4L);

        // Emptied first, so the paste alone meets the limit.
        field().clear();
        QApplication::clipboard()->setText(QString(FindBar::longestWord + 100, QLatin1Char('a')));
        QTest::keyClick(&field(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(field().text().size(), FindBar::longestWord);
        // Only the start is compared, as the result of the search may follow the notice.
        QTRY_VERIFY2(status().startsWith(QStringLiteral("検索語は %1 文字までです").arg(FindBar::longestWord)), qPrintable(status()));
    }

    // With ローマ字 on, the characters of the word that are pattern syntax are themselves.
    void romajiWordsWithPatternCharacters_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("statusText");
        QTest::newRow("c++") << QStringLiteral("c++") << QStringLiteral("1 / 1");
        QTest::newRow("a)") << QStringLiteral("a)") << QStringLiteral("1 / 1");
        QTest::newRow("(a*") << QStringLiteral("(a*") << QStringLiteral("1 / 1");
        // Read as a pattern, this word would match the lone b at the end of the journal; read as
        // text it occurs nowhere.
        QTest::newRow("a|b finds no lone b") << QStringLiteral("a|b") << QStringLiteral("見つかりません");
    }

    void romajiWordsWithPatternCharacters()
    {
        QFETCH(QString, word);
        QFETCH(QString, statusText);
        // The test needs the real dictionary of the system and is skipped, with the reason, where
        // that is missing.
        if (const auto why = RomajiReading::missing(RomajiReading::debianDictionary))
            QSKIP(why->c_str());
        fixture->writeFile("tormel.tmt", "[1] c++ and a) and (a* and b\r\n");
        fixture->open();
        fixture->window->show();
        QVERIFY(QTest::qWaitForWindowActive(fixture->window.get()));
        fixture->memory().setFocus();
        press(Qt::Key_F, Qt::ControlModifier);
        for (QToolButton *toggle : bar().findChildren<QToolButton *>()) {
            if (toggle->text() == QStringLiteral("ローマ字"))
                toggle->setChecked(true);
        }
        field().setText(word);
        QTRY_COMPARE(status(), statusText);
    }

    // A damaged dictionary (random bytes: migemo itself would crash on it) turns the romaji
    // toggle off with the reason; the search goes on without it, and the user's choice is kept.
    void aDamagedDictionaryTurnsRomajiOffWithTheReason()
    {
        QTemporaryDir folder;
        const std::string dictionary = folder.filePath(QStringLiteral("migemo-dict")).toStdString();
        std::string random(100000, '\0');
        // A fixed seed gives the same bytes in each run, so a failure can be repeated. The
        // unsigned arithmetic wraps round by definition, and the higher bits are taken because the
        // low ones of such a generator repeat quickly.
        std::uint32_t seed = 11;
        for (char &byte : random)
            byte = char((seed = seed * 1103515245 + 12345) >> 16);
        // The unnamed stream is closed at the end of this statement, so the file is complete
        // before the search is given its path.
        std::ofstream(dictionary, std::ios::binary) << random;
        // Built by hand instead of through the fixture, to pass the search a dictionary of the
        // test's own. The window owns the box and the bar; the search, declared after it, is
        // destroyed before them.
        QWidget window;
        window.resize(600, 400);
        auto *box = new TextBox(&window);
        box->setGeometry(0, 0, 600, 400);
        box->replaceAllBytes("[1] nihon\r\n");
        auto *findBar = new FindBar(&window);
        JournalSearch search(box, findBar, dictionary);
        findBar->setRules({true, true, false, true});
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        box->setFocus();
        search.openOnSelection();
        QTest::keyClicks(findBar->field(), QStringLiteral("nihon"));
        QToolButton *romaji = nullptr;
        for (QToolButton *toggle : findBar->findChildren<QToolButton *>())
            romaji = toggle->text() == QStringLiteral("ローマ字") ? toggle : romaji;
        // The dictionary is judged while the search runs, so the toggle may go off only some time
        // after the typing.
        QTRY_VERIFY(!romaji->isEnabled());
        QVERIFY2(romaji->toolTip().contains(QStringLiteral("壊れています")), qPrintable(romaji->toolTip()));
        QTRY_COMPARE(findBar->findChild<QLabel *>(QStringLiteral("findStatus"))->text(),
                     QStringLiteral("ローマ字は使えません 1 / 1"));
        // rules() keeps what the user chose, while activeRules() tells what the search can use
        // now; the two differ only while romaji is unavailable.
        QVERIFY(findBar->rules().romaji);
        QVERIFY(!findBar->activeRules().romaji);
    }

    // Romaji=1 stays in the settings file through a run without a usable dictionary.
    void theRomajiChoiceIsKeptWithoutItsDictionary()
    {
        fixture->writeFile("tormel.ini", "[Options]\r\nRomaji=1\r\n");
        openWithJournal();
        // Set by hand, so the test gives the same result whether or not the machine has a
        // dictionary.
        bar().setRomajiUnavailable(QStringLiteral("ローマ字の辞書がありません"));
        QVERIFY(!bar().activeRules().romaji);
        QVERIFY(fixture->window->close());
        QVERIFY2(fixture->readFile("tormel.ini").find("Romaji=1\r\n") != std::string::npos, fixture->readFile("tormel.ini").c_str());
    }

    // The toggles show on and off apart, a screen reader hears which, and five-digit figures
    // fit in the bar.
    void togglesSayTheirStateAndFiguresFit()
    {
        openWithJournal();
        fixture->memory().setFocus();
        press(Qt::Key_F, Qt::ControlModifier);
        for (QToolButton *toggle : bar().findChildren<QToolButton *>()) {
            if (!toggle->isCheckable())
                continue;
            QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(toggle);
            QVERIFY(reader->state().checkable);
            QCOMPARE(bool(reader->state().checked), toggle->isChecked());
            // The picture is taken before the toggle and compared after it, as the two states must
            // look different. A disabled toggle is exempt, and the second toggle() puts the state
            // back.
            const QImage before = toggle->grab().toImage();
            toggle->toggle();
            QCOMPARE(bool(reader->state().checked), toggle->isChecked());
            QVERIFY2(toggle->grab().toImage() != before || !toggle->isEnabled(), qPrintable(toggle->text()));
            toggle->toggle();
        }
        auto *label = fixture->window->findChild<QLabel *>(QStringLiteral("findStatus"));
        // Measured with the longest notice and two five-digit figures in the label's own font, so
        // the check holds for whichever font is in use.
        QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(QStringLiteral("末尾から先頭へ 12345 / 67890")));
    }

    // A Japanese line has no spaces: wrapped, it breaks between characters to fill the width.
    void wrappedJapaneseFillsEachLine()
    {
        fixture->open();
        fixture->window->show();
        TextBox &box = fixture->memory();
        box.replaceAllBytes("日本語の文章は空白なしで長く続くので、窓の幅で折り返されないと横に流れて読めない。");
        fixture->item("W1").trigger();
        // Scintilla wraps lazily, so the events have to run before the wrapped lines can be
        // counted.
        QCoreApplication::processEvents();
        QVERIFY(box.SendScintilla(QsciScintillaBase::SCI_WRAPCOUNT, 0UL) > 1);
        // The first display line ends near the box's right edge, not after a few characters.
        const long breakAt = box.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMPOINT, 0UL,
                                               box.SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0UL) + 1);
        // The point asked for above is one pixel into the second display line, so breakAt is where
        // that line starts. One byte less falls in the last character of the first line, whose x
        // shows how far that line reaches.
        const int x = int(box.SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, breakAt - 1));
        QVERIFY2(x > box.viewport()->width() / 2, qPrintable(QString::number(x)));
    }
};

// The class with Q_OBJECT is declared in a source file, so its generated moc code has to be
// included here, after the class.
TORMEL_UI_TEST(FindTest)
#include "find_test.moc"
