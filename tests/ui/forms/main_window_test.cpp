/*
 * Tests the main window's commands: shortcuts, typing keys, filing the input as a dated entry,
 * clearing either box, the menu texts, help and the icon. The fixture starts with an empty memory
 * file, and a test then opens the window, or uses shownWindow() when it needs keyboard focus. It
 * puts bytes straight into the input and memory boxes, triggers an item or sends a key, and
 * compares both boxes with the recorded messages. Undo state, selection and caret are checked
 * along with the text, because they show whether a box was rewritten or left alone.
 */
#include "tests/ui/ui_test.h"
#include "tests/ui/window_fixture.h"

#include "core/journal/command_line_entry.h"
#include "core/journal/memory_entry.h"
#include "platform/window/splitter_bar.h"

#include <QIcon>
#include <QMenuBar>
#include <QSignalSpy>

using namespace tormel;
using namespace tormel::uitest;

namespace {

// Counts the presses of one key (not of its modifiers) that reach a widget.
class KeyPressCounter : public QObject {
public:
    explicit KeyPressCounter(int key) : key_(key) {}
    int count = 0;

protected:
    // Qt offers a key to the shortcuts first and sends KeyPress only if none takes it, so a count
    // of 0 means that a shortcut used up the key.
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The type is tested before the cast, since only key events may be treated as QKeyEvent.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == key_)
            ++count;
        // Returning false passes the event on, so watching a widget does not change how it
        // behaves.
        return false;
    }

private:
    int key_;
};

// The same moment as the LocalDateTime{2004, 5, 17, 9, 3, 7} used further down; the two must be
// changed together.
const std::string entry97 = "[2004/05/17 9:03:07]\r\n";

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<WindowFixture> fixture;

    // Opens the window and waits until it is active, which focus and shortcuts depend on. If it
    // does not become active this only warns, and the checks of the test itself decide.
    TfrmMain &shownWindow()
    {
        TfrmMain &window = fixture->open();
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("window not active");
        return window;
    }

private slots:
    void init()
    {
        fixture = std::make_unique<WindowFixture>();
        // A memory file, so that the start-up runs through without a report.
        fixture->writeFile("tormel.tmt", "");
    }

    // Releases the window and its files before init() builds the next fixture.
    void cleanup() { fixture.reset(); }

    // Eleven shortcuts, each sent from both boxes, give 22 rows. The key and the modifiers travel
    // as plain int and are cast back when the key is sent.
    void menuShortcutRunsBeforeEitherBox_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("inMemoryBox");
        const struct {
            const char *item;
            int key;
            Qt::KeyboardModifiers modifiers;
        } shortcuts[] = {
            {"O1", Qt::Key_O, Qt::ControlModifier}, {"S1", Qt::Key_S, Qt::ControlModifier},
            {"X1", Qt::Key_Q, Qt::ControlModifier}, {"U1", Qt::Key_Z, Qt::ControlModifier},
            {"T1", Qt::Key_X, Qt::ControlModifier}, {"C1", Qt::Key_C, Qt::ControlModifier},
            {"P1", Qt::Key_V, Qt::ControlModifier}, {"A1", Qt::Key_A, Qt::ControlModifier},
            {"A3", Qt::Key_N, Qt::ControlModifier}, {"C3", Qt::Key_Delete, Qt::ShiftModifier},
            {"I2", Qt::Key_F1, Qt::NoModifier},
        };
        for (const auto &shortcut : shortcuts) {
            for (const bool inMemoryBox : {false, true}) {
                QTest::addRow("%s from %s", shortcut.item, inMemoryBox ? "memory box" : "input box")
                    << QString::fromLatin1(shortcut.item) << shortcut.key << int(shortcut.modifiers) << inMemoryBox;
            }
        }
    }

    void menuShortcutRunsBeforeEitherBox()
    {
        QFETCH(QString, item);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, inMemoryBox);
        shownWindow();
        TextBox &box = inMemoryBox ? fixture->memory() : fixture->input();
        box.setFocus();
        // The counter lives on the stack and goes before the box does; a destroyed QObject is
        // dropped from the filters it was installed in.
        KeyPressCounter counter(key);
        box.installEventFilter(&counter);
        // The viewport is watched as well, so a key that reached the inner widget would not go
        // unseen. A press counted twice does no harm here, as the expected count is 0.
        box.viewport()->installEventFilter(&counter);
        QSignalSpy triggered(&fixture->item(item.toLatin1().constData()), &QAction::triggered);

        QTest::keyClick(&box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

        // Exactly one trigger and no key press: the command ran once, and the box did not act on
        // the key with an editing command of its own.
        QCOMPARE(triggered.count(), 1);
        QCOMPARE(counter.count, 0);
    }

    // The modifiers must match exactly. With Shift or Alt added to Ctrl+Z, the key is no longer
    // undo and goes to the box as an ordinary press.
    void keysThatAreNoShortcutReachTheBox_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::addRow("Ctrl+Shift+Z is not Ctrl+Z") << int(Qt::ControlModifier | Qt::ShiftModifier);
        QTest::addRow("Ctrl+Alt+Z") << int(Qt::ControlModifier | Qt::AltModifier);
    }

    void keysThatAreNoShortcutReachTheBox()
    {
        QFETCH(int, modifiers);
        shownWindow();
        fixture->input().setFocus();
        QSignalSpy undo(&fixture->item("U1"), &QAction::triggered);
        KeyPressCounter counter(Qt::Key_Z);
        // Installed on the box alone, because a second filter on the viewport could count one
        // press twice and the test expects exactly 1.
        fixture->input().installEventFilter(&counter);
        QTest::keyClick(&fixture->input(), Qt::Key_Z, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(undo.count(), 0);
        QCOMPARE(counter.count, 1);
    }

    // Shift+Delete is the usual cut key of an editor. Here it clears the input box even when the
    // memory box has the focus, and the selected "two" must be neither cut nor deselected.
    void shiftDeleteInMemoryBoxClearsOnlyTheInputBox()
    {
        shownWindow();
        fixture->input().replaceAllBytes("typed");
        fixture->memory().replaceAllBytes("one two three");
        fixture->memory().setFocus();
        fixture->memory().setSelection(0, 4, 0, 7);

        QTest::keyClick(&fixture->memory(), Qt::Key_Delete, Qt::ShiftModifier);

        QCOMPARE(bytes(textOf(fixture->input())), QByteArray());
        QCOMPARE(bytes(textOf(fixture->memory())), QByteArray("one two three"));
        QCOMPARE(fixture->memory().selectedText(), QStringLiteral("two"));
    }

    void tabInsertsATabAndKeepsTheFocus_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::addRow("Tab") << int(Qt::NoModifier);
        QTest::addRow("Shift+Tab") << int(Qt::ShiftModifier);
    }

    // Tab and Shift+Tab both type a tab character; neither moves the focus on nor back.
    void tabInsertsATabAndKeepsTheFocus()
    {
        QFETCH(int, modifiers);
        shownWindow();
        fixture->input().replaceAllBytes("ab\r\ncd");
        fixture->input().setFocus();
        // Selects everything over two lines. Scintilla would normally indent or unindent such
        // lines, but here the selection has to be replaced by a single tab.
        fixture->input().setSelection(0, 0, 1, 2);
        QTest::keyClick(&fixture->input(), Qt::Key_Tab, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(bytes(textOf(fixture->input())), QByteArray("\t"));
        QVERIFY(fixture->input().hasFocus());
    }

    // The Return key gives CR LF, the same break that loaded files are converted to.
    void enterInsertsCrLf()
    {
        shownWindow();
        fixture->input().setFocus();
        QTest::keyClicks(&fixture->input(), QStringLiteral("a"));
        QTest::keyClick(&fixture->input(), Qt::Key_Return);
        QTest::keyClicks(&fixture->input(), QStringLiteral("b"));
        QCOMPARE(bytes(textOf(fixture->input())), QByteArray("a\r\nb"));
    }

    // An entry is the header, the input and CR LF twice, followed by the former memory text.
    // Nothing is trimmed: "x" with its own CR LF ends in three breaks, and a single blank still
    // makes an entry.
    void appendPutsTheEntryOnTop_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("memory");
        QTest::addColumn<QByteArray>("expected");
        QTest::addRow("abc into an empty memory box")
            << QByteArray("abc") << QByteArray() << bytes(entry97 + "abc\r\n\r\n");
        QTest::addRow("a single blank") << QByteArray(" ") << QByteArray() << bytes(entry97 + " \r\n\r\n");
        QTest::addRow("input ending in CR LF")
            << QByteArray("x\r\n") << QByteArray() << bytes(entry97 + "x\r\n\r\n\r\n");
        QTest::addRow("typed memory text follows unchanged")
            << QByteArray("new") << QByteArray("old\nline\r") << bytes(entry97 + "new\r\n\r\nold\nline\r");
        QTest::addRow("bytes that are not UTF-8 kept")
            << QByteArray("\x82\xa0\xff") << QByteArray("\x93\xfa") << bytes(entry97 + "\x82\xa0\xff\r\n\r\n\x93\xfa");
    }

    void appendPutsTheEntryOnTop()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, memory);
        QFETCH(QByteArray, expected);
        fixture->open();
        fixture->input().replaceAllBytes(input.toStdString());
        // Typed, so that the box has an undo record the append must empty.
        fixture->memory().SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, static_cast<unsigned long>(memory.size()),
                                        memory.constData());
        // Moves the caret off the start where there is text to move in, so that position 0 below
        // shows the append put it back.
        fixture->memory().setCursorPosition(0, 2);

        fixture->item("A3").trigger();

        QCOMPARE(bytes(textOf(fixture->memory())), expected);
        QCOMPARE(bytes(textOf(fixture->input())), QByteArray());
        // Filing an entry empties the undo records of both boxes, so undo cannot bring back the
        // input or take the entry away.
        QVERIFY(!fixture->memory().isUndoAvailable());
        QVERIFY(!fixture->input().isUndoAvailable());
        QVERIFY(!fixture->memory().hasSelectedText());
        // The caret and the first visible line are both at the top, where the new entry stands.
        QCOMPARE(fixture->memory().SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS), 0L);
        QCOMPARE(fixture->memory().firstVisibleLine(), 0);
    }

    void twoAppendsPutTheNewestFirst()
    {
        fixture->open();
        fixture->memory().replaceAllBytes("older");
        fixture->input().replaceAllBytes("a");
        fixture->item("A3").trigger();
        fixture->input().replaceAllBytes("b");
        fixture->item("A3").trigger();
        // The clock stands still, so both entries have the same header and only their order tells
        // them apart.
        QCOMPARE(bytes(textOf(fixture->memory())), bytes(entry97 + "b\r\n\r\n" + entry97 + "a\r\n\r\nolder"));
    }

    void emptyInputChangesNothing()
    {
        fixture->open();
        fixture->memory().replaceAllBytes("kept");
        // A real edit, which leaves an undo record. Since that record survives the command, the
        // box was not rewritten with equal text.
        fixture->memory().insertAt(QStringLiteral("!"), 0, 4);
        fixture->item("A3").trigger();
        QCOMPARE(bytes(textOf(fixture->memory())), QByteArray("kept!"));
        QVERIFY(fixture->memory().isUndoAvailable());
    }

    // A note from `tormel --add` is the entry Ctrl+N makes of the same text at the same moment;
    // the input box, its selection and its undo record stay as they were, and the note is in
    // the memory file before the copy answers.
    void handedEntryIsCtrlNsEntryAndLeavesTheInputBoxAlone_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addRow("one line") << QByteArray("call back");
        QTest::addRow("line feeds, a lone CR, invalid UTF-8") << QByteArray("a\nb\rc\r\n\xff\x82");
    }

    void handedEntryIsCtrlNsEntryAndLeavesTheInputBoxAlone()
    {
        QFETCH(QByteArray, text);
        // Both routes get this same prepared text: it is put into the input box for Ctrl+N and
        // then handed over directly, so any difference would come from the filing itself.
        const std::string input = entryInput(text.toStdString());
        fixture->open();
        fixture->input().replaceAllBytes(input);
        fixture->item("A3").trigger();
        const std::string ctrlN = textOf(fixture->memory());
        // Ties the result to datedMemoryEntry(), so the two routes cannot agree on a wrong entry.
        QCOMPARE(bytes(ctrlN), bytes(datedMemoryEntry(input, LocalDateTime{2004, 5, 17, 9, 3, 7}, RegionalSettings{})));

        fixture->input().replaceAllBytes("typed, half selected");
        // The text is 20 bytes long, so index 20 appends the "!" and leaves an undo record. The
        // selection from 7 to 11 covers "half".
        fixture->input().insertAt(QStringLiteral("!"), 0, 20);
        fixture->input().setSelection(0, 7, 0, 11);
        QCOMPARE(fixture->window->fileHandedEntry(input), EntryOutcome::Added);

        QCOMPARE(bytes(textOf(fixture->memory())), bytes(ctrlN + ctrlN));
        // Read while the window is still open, so the file must have been written by the call and
        // not at close.
        QCOMPARE(bytes(fixture->readFile("tormel.tmt")), bytes(ctrlN + ctrlN));
        QCOMPARE(bytes(textOf(fixture->input())), QByteArray("typed, half selected!"));
        int lineFrom, indexFrom, lineTo, indexTo;
        fixture->input().getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
        QCOMPARE(QList<int>({lineFrom, indexFrom, lineTo, indexTo}), QList<int>({0, 7, 0, 11}));
        QVERIFY(fixture->input().isUndoAvailable());
    }

    // The header takes 22 bytes, the note 24 and the two breaks 4, which makes 50 against a
    // capacity of 30. The refusal goes back to the caller as an outcome, and no message box is
    // shown.
    void handedEntryThatDoesNotFitChangesNothing()
    {
        fixture->open();
        fixture->memory().setCapacity(30);
        fixture->memory().replaceAllBytes("old");
        QCOMPARE(fixture->window->fileHandedEntry("a note that will not fit"), EntryOutcome::TooLarge);
        QCOMPARE(bytes(textOf(fixture->memory())), QByteArray("old"));
        QVERIFY(fixture->messages.empty());
    }

    // The note alone, 24 bytes, would fit into 30, but the whole entry of 50 does not. Unlike a
    // handed entry this is reported to the user, and the input is kept so that nothing typed is
    // lost.
    void appendThatDoesNotFitKeepsTheInput()
    {
        fixture->open();
        fixture->memory().setCapacity(30);
        fixture->input().replaceAllBytes("a note that will not fit");
        fixture->item("A3").trigger();
        QCOMPARE(bytes(textOf(fixture->input())), QByteArray("a note that will not fit"));
        QCOMPARE(bytes(textOf(fixture->memory())), QByteArray());
        QCOMPARE(fixture->messages.size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(fixture->messages[0].text), QStringLiteral("文字列の大きさがメモの制限を越えました."));
        QVERIFY(fixture->messages[0].icon == MessageIcon::Error);
    }

    // Unlike the memory box, the input box is cleared without a question, although its undo record
    // is emptied too.
    void clearInputBoxAsksNothing()
    {
        fixture->open();
        fixture->input().replaceAllBytes("gone");
        fixture->item("C3").trigger();
        QCOMPARE(bytes(textOf(fixture->input())), QByteArray());
        QVERIFY(!fixture->input().isUndoAvailable());
        QVERIFY(fixture->messages.empty());
    }

    void clearMemoryBoxAsksFirst_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QByteArray>("left");
        QTest::addRow("Yes empties it") << int(MessageAnswer::Yes) << QByteArray();
        QTest::addRow("No keeps it") << int(MessageAnswer::No) << QByteArray("journal");
    }

    void clearMemoryBoxAsksFirst()
    {
        QFETCH(int, answer);
        QFETCH(QByteArray, left);
        fixture->open();
        fixture->memory().replaceAllBytes("journal");
        // Queued before the trigger, because the question is answered from this list while the
        // command runs.
        fixture->answers.push_back(MessageAnswer(answer));
        fixture->item("M3").trigger();
        QCOMPARE(bytes(textOf(fixture->memory())), left);
        QVERIFY(!fixture->memory().isUndoAvailable());
        QCOMPARE(fixture->messages.size(), std::size_t(1));
        const MessageBoxRequest &question = fixture->messages[0];
        QCOMPARE(QString::fromStdString(question.text),
                 QStringLiteral("記憶ボックスをクリアしますか？\r\n（「元に戻す」は使用できません。）"));
        QVERIFY(question.buttons == MessageButtons::YesNo);
        // The default answer is No, so pressing Enter without reading keeps the journal, which
        // could not be restored by undo.
        QVERIFY(question.defaultAnswer == MessageAnswer::No);
        QVERIFY(question.icon == MessageIcon::Information);
    }

    // The whole list of titles is compared in order; the letters after "&" are F, E, O, Z and H,
    // so Alt with a letter leads to one menu.
    void menuBarAccessKeysAreDistinct()
    {
        fixture->open();
        QStringList titles;
        for (const QAction *menu : fixture->window->menuBar()->actions())
            titles << menu->text();
        QCOMPARE(titles, (QStringList{QStringLiteral("ファイル(&F)"), QStringLiteral("編集(&E)"), QStringLiteral("操作(&O)"),
                                      QStringLiteral("書式(&Z)"), QStringLiteral("ヘルプ(&H)")}));
    }

    // Covers the same eleven items as the shortcut test above, so a new or changed shortcut has to
    // be entered in both lists. NativeText is the form shown to the user, in which Delete is
    // written "Del".
    void menuShowsTheShortcutTexts()
    {
        fixture->open();
        const std::pair<const char *, const char *> shown[] = {
            {"O1", "Ctrl+O"}, {"S1", "Ctrl+S"}, {"X1", "Ctrl+Q"}, {"U1", "Ctrl+Z"}, {"T1", "Ctrl+X"}, {"C1", "Ctrl+C"},
            {"P1", "Ctrl+V"}, {"A1", "Ctrl+A"}, {"A3", "Ctrl+N"}, {"C3", "Shift+Del"}, {"I2", "F1"},
        };
        for (const auto &[item, text] : shown)
            QCOMPARE(fixture->item(item).shortcut().toString(QKeySequence::NativeText), QString::fromLatin1(text));
    }

    // The file is looked for at each trigger and not at the start: the first call finds nothing
    // and stays silent, and the second opens the Readme.txt written in between.
    void helpOpensReadmeOnlyWhenPresent()
    {
        fixture->open();
        fixture->item("I2").trigger();
        QVERIFY(fixture->opened.empty());
        fixture->writeFile("Readme.txt", "help");
        fixture->item("I2").trigger();
        QCOMPARE(fixture->opened.size(), std::size_t(1));
        QVERIFY(QString::fromStdString(fixture->opened[0]).endsWith(QStringLiteral("/Readme.txt")));
    }

    // The test sets no focus itself, so the window must have put it there.
    void focusStartsInTheInputBox()
    {
        shownWindow();
        QVERIFY(fixture->input().hasFocus());
    }

    // Built without the about box, so the icon does not depend on it naming the resources.
    void windowIconHasEverySize()
    {
        // QIcon does not enlarge an image, so the request for 48 gives a smaller pixmap unless the
        // icon holds one at least that big. Smaller requests can be met by scaling down.
        const QIcon icon = fixture->open().windowIcon();
        for (const int size : {16, 32, 48})
            QCOMPARE(icon.pixmap(size).size(), QSize(size, size));
    }
};

// As Q_OBJECT is used in a .cpp file, the moc output is included after the class definition it
// refers to.
TORMEL_UI_TEST(MainWindowTest)
#include "main_window_test.moc"
