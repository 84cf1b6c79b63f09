/*
 * Runs the undo, cut, copy, paste and select-all commands against the main window's two text boxes
 * and compares bytes, selection and clipboard afterwards. init makes a new WindowFixture with an
 * empty journal file and puts a known text on the clipboard. Each test then opens the window with
 * showWindow, fills and focuses a box, and triggers menu items by name, apart from the tests that
 * go through the mouse or the context menu. Order matters: the window must be active before a box
 * can have the focus, and the focus decides which box a command edits. The later tests pin down
 * undo, which holds a single edit and takes itself back when repeated.
 */
#include "tests/ui/ui_test.h"
#include "tests/ui/window_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>

using namespace tormel;
using namespace tormel::uitest;

namespace {

// Heading of an appended journal entry, with its line break; the expected journal is built from
// it.
const std::string entry97 = "[2004/05/17 9:03:07]\r\n";

// Both boxes start the same: a loaded text with one typed character after it (so each has an
// undo record of its own) and "two" selected.
const QByteArray loaded("one two three");
const QByteArray edited("one two three!");

QClipboard &clipboard()
{
    return *QGuiApplication::clipboard();
}

} // namespace

class EditCommandsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<WindowFixture> fixture;

    // Waits for activation, because a widget in an inactive window does not report the focus and
    // the check in focus would fail.
    void showWindow()
    {
        TfrmMain &window = fixture->open();
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

    // Turns a row's inMemoryBox flag into a box; the negated flag gives the other one.
    TextBox &box(bool memory) const { return memory ? fixture->memory() : fixture->input(); }

    // Brings a box to the common starting state. The order counts: replaceAllBytes leaves nothing
    // to undo, the insertion then makes the one undo record, and the selection is set last so that
    // no edit disturbs it.
    void prepare(TextBox &box)
    {
        box.replaceAllBytes(loaded.toStdString());
        box.insertAt(QStringLiteral("!"), 0, int(loaded.size()));
        // Columns 4 up to 7 of "one two three!" are "two".
        box.setSelection(0, 4, 0, 7);
    }

    void focus(TextBox &box)
    {
        box.setFocus();
        QVERIFY(box.hasFocus());
    }

    // Moves the caret to the end, which also drops a selection, then sends real key events so that
    // the box's own typing path makes the undo record.
    void typeAtEnd(TextBox &box, const QString &text)
    {
        box.SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
        QTest::keyClicks(&box, text);
    }

private slots:
    void init()
    {
        fixture = std::make_unique<WindowFixture>();
        fixture->writeFile("tormel.tmt", "");
        // A marker: it is what a paste inserts, and finding it unchanged afterwards proves that a
        // command left the clipboard alone.
        clipboard().setText(QStringLiteral("CLIP"));
    }

    void cleanup()
    {
        fixture.reset();
        // The clipboard belongs to the application and outlives the fixture, so a row's text is
        // removed here.
        clipboard().clear();
    }

    void commandActsOnTheFocusedBoxOnly_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("inMemoryBox");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("clipboardText");
        // What each command makes of the prepared box. Undo takes back the "!", cut leaves the two
        // spaces that stood around "two", and paste puts CLIP in place of the selection. Only cut
        // and copy change the clipboard.
        const struct {
            const char *item;
            const char *text;
            const char *selected;
            const char *clipboardText;
        } commands[] = {
            {"U1", "one two three", "", "CLIP"},
            {"T1", "one  three!", "", "two"},
            {"C1", "one two three!", "two", "two"},
            {"P1", "one CLIP three!", "", "CLIP"},
            {"A1", "one two three!", "one two three!", "CLIP"},
        };
        for (const auto &command : commands) {
            // Every command runs once per box, which makes ten rows.
            for (const bool inMemoryBox : {false, true}) {
                QTest::addRow("%s in the %s box", command.item, inMemoryBox ? "memory" : "input")
                    << QString::fromLatin1(command.item) << inMemoryBox << QByteArray(command.text)
                    << QString::fromLatin1(command.selected) << QString::fromLatin1(command.clipboardText);
            }
        }
    }

    // Both boxes get the same text, selection and undo record, so a command that went to the wrong
    // box, or to both, shows up in the other one.
    void commandActsOnTheFocusedBoxOnly()
    {
        QFETCH(QString, item);
        QFETCH(bool, inMemoryBox);
        QFETCH(QByteArray, text);
        QFETCH(QString, selected);
        QFETCH(QString, clipboardText);
        showWindow();
        TextBox &focused = box(inMemoryBox);
        TextBox &other = box(!inMemoryBox);
        prepare(focused);
        prepare(other);
        focus(focused);

        fixture->item(item.toLatin1().constData()).trigger();

        QCOMPARE(bytes(textOf(focused)), text);
        QCOMPARE(focused.selectedText(), selected);
        QCOMPARE(clipboard().text(), clipboardText);
        QVERIFY(focused.hasFocus());
        QCOMPARE(bytes(textOf(other)), edited);
        QCOMPARE(other.selectedText(), QStringLiteral("two"));
        // The other box must keep its own undo record as well as its text.
        QVERIFY(other.isUndoAvailable());
    }

    // The menu opened with the mouse does not take the focus from the box.
    void copyChosenWithTheMouseTakesTheFocusedSelection()
    {
        showWindow();
        prepare(fixture->input());
        prepare(fixture->memory());
        // The input box has "one" selected and the memory box "two", so the clipboard tells which
        // selection was copied.
        fixture->input().setSelection(0, 0, 0, 3);
        focus(fixture->memory());
        QMenuBar *bar = fixture->window->menuBar();
        QAction &editMenu = *bar->actions().at(1);
        QCOMPARE(editMenu.text(), QStringLiteral("編集(&E)"));

        // Goes through the menu bar with real clicks, since triggering the action directly would
        // never put the focus at risk.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(&editMenu).center());
        QMenu *menu = editMenu.menu();
        // The item can be clicked at its place only after the popup is on screen.
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(&fixture->item("C1")).center());

        QVERIFY(!menu->isVisible());
        QCOMPARE(clipboard().text(), QStringLiteral("two"));
        QVERIFY(fixture->memory().hasFocus());
    }

    // The box's own menu works on that box, with the same one-level undo as the menu command.
    void contextMenuEditsItsOwnBox()
    {
        showWindow();
        prepare(fixture->input());
        prepare(fixture->memory());
        // The focus is deliberately in the input box while the menu is asked for on the memory
        // box: an edit that followed the focus would hit the wrong text.
        focus(fixture->input());
        // Opens the memory box's context menu, checks its items in order and picks one by access
        // key. The empty strings in the list are the separators.
        const auto choose = [this](Qt::Key accessKey) {
            TextBox &memory = fixture->memory();
            QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(4, 4), memory.mapToGlobal(QPoint(4, 4)));
            QApplication::sendEvent(memory.viewport(), &request);
            // The menu has to be open, without blocking, when sendEvent returns, because it is
            // looked up right here.
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            QVERIFY(menu);
            QStringList texts;
            for (const QAction *action : menu->actions())
                texts << action->text();
            QCOMPARE(texts, (QStringList{QStringLiteral("元に戻す(&U)"), QString(), QStringLiteral("切り取り(&T)"),
                                         QStringLiteral("コピー(&C)"), QStringLiteral("貼り付け(&P)"),
                                         QStringLiteral("削除(&D)"), QString(), QStringLiteral("すべて選択(&A)")}));
            QTest::keyClick(menu, accessKey);
        };

        choose(Qt::Key_C);
        QCOMPARE(clipboard().text(), QStringLiteral("two"));
        choose(Qt::Key_D);
        QCOMPARE(bytes(textOf(fixture->memory())), QByteArray("one  three!"));
        // The first Undo brings "two" back and the second removes it again, so the text ends as it
        // was after the deletion.
        choose(Qt::Key_U);
        choose(Qt::Key_U);
        QCOMPARE(bytes(textOf(fixture->memory())), QByteArray("one  three!"));
        choose(Qt::Key_A);
        QCOMPARE(fixture->memory().selectedText(), QStringLiteral("one  three!"));

        // None of the four choices may have touched the focused input box.
        QCOMPARE(bytes(textOf(fixture->input())), edited);
        QCOMPARE(fixture->input().selectedText(), QStringLiteral("two"));
    }

    void commandWithNeitherBoxFocusedDoesNothing_data()
    {
        QTest::addColumn<QString>("item");
        for (const char *item : {"U1", "T1", "C1", "P1", "A1"})
            QTest::newRow(item) << QString::fromLatin1(item);
    }

    void commandWithNeitherBoxFocusedDoesNothing()
    {
        QFETCH(QString, item);
        showWindow();
        prepare(fixture->input());
        prepare(fixture->memory());
        // Takes the focus from its holder while the window stays active, so the commands run with
        // no box to act on.
        QApplication::focusWidget()->clearFocus();
        QVERIFY(!fixture->input().hasFocus() && !fixture->memory().hasFocus());

        fixture->item(item.toLatin1().constData()).trigger();

        for (const bool memory : {false, true}) {
            // Undo would have removed the "!", cut the "two", and paste would have replaced it;
            // the unchanged text rules out all three.
            QCOMPARE(bytes(textOf(box(memory))), edited);
            QCOMPARE(box(memory).selectedText(), QStringLiteral("two"));
        }
        QCOMPARE(clipboard().text(), QStringLiteral("CLIP"));
    }

    void cutAndCopyWithoutSelectionChangeNothing_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("inMemoryBox");
        for (const char *item : {"T1", "C1"}) {
            for (const bool inMemoryBox : {false, true})
                QTest::addRow("%s in the %s box", item, inMemoryBox ? "memory" : "input")
                    << QString::fromLatin1(item) << inMemoryBox;
        }
    }

    void cutAndCopyWithoutSelectionChangeNothing()
    {
        QFETCH(QString, item);
        QFETCH(bool, inMemoryBox);
        showWindow();
        TextBox &focused = box(inMemoryBox);
        prepare(focused);
        // Drops the selection made by prepare and leaves the caret inside "two", where a command
        // that fell back to the word or line would show.
        focused.setCursorPosition(0, 5);
        focus(focused);

        fixture->item(item.toLatin1().constData()).trigger();

        QCOMPARE(bytes(textOf(focused)), edited);
        // An empty selection must not overwrite what the clipboard held.
        QCOMPARE(clipboard().text(), QStringLiteral("CLIP"));
        // The typed character is still what Undo takes back.
        fixture->item("U1").trigger();
        QCOMPARE(bytes(textOf(focused)), loaded);
    }

    void pasteWithEmptyClipboardChangesNothing_data()
    {
        QTest::addColumn<bool>("inMemoryBox");
        QTest::newRow("input box") << false;
        QTest::newRow("memory box") << true;
    }

    // "two" stays selected, so a paste that replaced the selection with nothing would delete it.
    // The clipboard is emptied here because init filled it.
    void pasteWithEmptyClipboardChangesNothing()
    {
        QFETCH(bool, inMemoryBox);
        showWindow();
        TextBox &focused = box(inMemoryBox);
        prepare(focused);
        focus(focused);
        clipboard().clear();

        fixture->item("P1").trigger();

        QCOMPARE(bytes(textOf(focused)), edited);
        QCOMPARE(focused.selectedText(), QStringLiteral("two"));
    }

    // A bare LF gains a CR, while an existing CR LF must not turn into CR CR LF. The Japanese row
    // shows that the conversion leaves multi-byte characters whole.
    void pasteBringsLineBreaksAsCrLf_data()
    {
        QTest::addColumn<QString>("clipped");
        QTest::addColumn<QByteArray>("pasted");
        QTest::newRow("LF") << QStringLiteral("a\nb\n") << QByteArray("a\r\nb\r\n");
        QTest::newRow("CR LF kept") << QStringLiteral("a\r\nb") << QByteArray("a\r\nb");
        QTest::newRow("Japanese") << QStringLiteral("日本語\nかな") << QByteArray("日本語\r\nかな");
    }

    void pasteBringsLineBreaksAsCrLf()
    {
        QFETCH(QString, clipped);
        QFETCH(QByteArray, pasted);
        showWindow();
        // The input box is still empty, so its text afterwards is exactly what was pasted.
        focus(fixture->input());
        clipboard().setText(clipped);

        fixture->item("P1").trigger();

        QCOMPARE(bytes(textOf(fixture->input())), pasted);
    }

    // Bytes that are no UTF-8 (an old Shift_JIS journal) go through the clipboard inside the
    // program unchanged; other programs get the text, as good as it goes.
    void bytesSurviveCutAndPaste_data()
    {
        QTest::addColumn<QByteArray>("text");
        // Whether the clipboard must also carry the raw bytes in the program's own format. Valid
        // UTF-8 survives as text, so that format must then be absent.
        QTest::addColumn<bool>("rawBeside");
        QTest::newRow("Shift_JIS") << QByteArray("\x93\xfa\x96\x7b\x8c\xea\r\n\x83\x5c\xff") << true;
        QTest::newRow("UTF-8 alone") << QByteArray("日本語\r\nかな") << false;
    }

    // Cuts everything from the memory box and pastes it into the input box. The first text would
    // be damaged by a trip through Unicode text alone, so an exact match means the raw format was
    // used for it.
    void bytesSurviveCutAndPaste()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, rawBeside);
        showWindow();
        fixture->memory().replaceAllBytes(text.toStdString());
        focus(fixture->memory());
        fixture->item("A1").trigger();
        fixture->item("T1").trigger();
        QCOMPARE(bytes(textOf(fixture->memory())), QByteArray());
        QCOMPARE(clipboard().mimeData()->hasFormat(QStringLiteral("application/x-tormel-bytes")), rawBeside);
        // Ordinary text is offered in both cases, for programs that do not know the private
        // format.
        QVERIFY(clipboard().mimeData()->hasText());

        focus(fixture->input());
        fixture->item("P1").trigger();

        QCOMPARE(bytes(textOf(fixture->input())), text);
    }

    // Covers more than one line and non-ASCII characters, and expects the CR LF to reach the
    // clipboard unchanged.
    void selectAllThenCopyTakesTheWholeText()
    {
        showWindow();
        fixture->memory().replaceAllBytes("記憶\r\nline two");
        focus(fixture->memory());
        fixture->item("A1").trigger();
        fixture->item("C1").trigger();
        QCOMPARE(clipboard().text(), QStringLiteral("記憶\r\nline two"));
    }

    // Each edit, then Undo, Undo, Undo: the second Undo takes back the first, the third the second.
    void secondUndoReversesTheFirst_data()
    {
        QTest::addColumn<bool>("inMemoryBox");
        QTest::addColumn<QString>("edit");
        // The text right after the edit, and again after the second Undo. Each edit starts from
        // "abc"; the paste row relies on the CLIP that init put on the clipboard.
        QTest::addColumn<QByteArray>("after");
        for (const bool inMemoryBox : {false, true}) {
            const char *where = inMemoryBox ? "memory" : "input";
            QTest::addRow("typing in the %s box", where) << inMemoryBox << QStringLiteral("type") << QByteArray("abcde");
            QTest::addRow("deleting in the %s box", where) << inMemoryBox << QStringLiteral("delete") << QByteArray("ab");
            QTest::addRow("cutting in the %s box", where) << inMemoryBox << QStringLiteral("cut") << QByteArray("c");
            QTest::addRow("pasting in the %s box", where) << inMemoryBox << QStringLiteral("paste") << QByteArray("abcCLIP");
        }
    }

    void secondUndoReversesTheFirst()
    {
        QFETCH(bool, inMemoryBox);
        QFETCH(QString, edit);
        QFETCH(QByteArray, after);
        showWindow();
        TextBox &focused = box(inMemoryBox);
        focused.replaceAllBytes("abc");
        focus(focused);
        if (edit == QStringLiteral("type")) {
            // Two keystrokes, one undo record: the first Undo has to return to "abc", not to
            // "abcd".
            typeAtEnd(focused, QStringLiteral("de"));
        } else if (edit == QStringLiteral("delete")) {
            focused.SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
            QTest::keyClick(&focused, Qt::Key_Backspace);
        } else if (edit == QStringLiteral("cut")) {
            // Selects "ab", so that cutting leaves "c".
            focused.setSelection(0, 0, 0, 2);
            fixture->item("T1").trigger();
        } else {
            focused.SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
            fixture->item("P1").trigger();
        }
        QCOMPARE(bytes(textOf(focused)), after);

        // For the typing row the text goes from "abcde" to "abc", back to "abcde", and to "abc"
        // again. Undo therefore swaps between two states and never reaches further back.
        fixture->item("U1").trigger();
        QCOMPARE(bytes(textOf(focused)), QByteArray("abc"));
        fixture->item("U1").trigger();
        QCOMPARE(bytes(textOf(focused)), after);
        fixture->item("U1").trigger();
        QCOMPARE(bytes(textOf(focused)), QByteArray("abc"));
    }

    void undoTakesBackOnlyTheLastEdit()
    {
        showWindow();
        TextBox &input = fixture->input();
        focus(input);
        QTest::keyClicks(&input, QStringLiteral("first"));
        // Moving the caret ends the run of typing, so ">" becomes an edit of its own.
        input.setCursorPosition(0, 0);
        QTest::keyClicks(&input, QStringLiteral(">"));
        // The three calls remove ">", restore it and remove it again. An undo with more levels
        // would have gone on to take "first" away.
        fixture->item("U1").trigger();
        fixture->item("U1").trigger();
        fixture->item("U1").trigger();
        QCOMPARE(bytes(textOf(input)), QByteArray("first"));
    }

    void undoAfterAnAppendChangesNeitherBox_data()
    {
        QTest::addColumn<bool>("inMemoryBox");
        QTest::newRow("focus in the input box") << false;
        QTest::newRow("focus in the memory box") << true;
    }

    // Both boxes hold an undo record before the append: "er" typed after "old", and "note" in the
    // input box. The append must leave neither usable, or Undo could bring the note back while the
    // journal already has it.
    void undoAfterAnAppendChangesNeitherBox()
    {
        QFETCH(bool, inMemoryBox);
        showWindow();
        fixture->memory().replaceAllBytes("old");
        focus(fixture->memory());
        typeAtEnd(fixture->memory(), QStringLiteral("er"));
        focus(fixture->input());
        QTest::keyClicks(&fixture->input(), QStringLiteral("note"));
        focus(box(inMemoryBox));

        // Ctrl+N puts the entry at the head of the journal: the heading, "note", an empty line,
        // then "older". It also empties the input box. The key is sent to the focused box, so the
        // shortcut has to work from either one.
        QTest::keyClick(&box(inMemoryBox), Qt::Key_N, Qt::ControlModifier);
        const QByteArray journal = bytes(entry97 + "note\r\n\r\nolder");
        QCOMPARE(bytes(textOf(fixture->memory())), journal);
        fixture->item("U1").trigger();
        fixture->item("U1").trigger();

        QCOMPARE(bytes(textOf(fixture->memory())), journal);
        QCOMPARE(bytes(textOf(fixture->input())), QByteArray());
    }

    // Ctrl+N on an empty input box changes nothing, so the undo record stays.
    void appendOfAnEmptyInputKeepsTheUndoRecord_data()
    {
        QTest::addColumn<bool>("inMemoryBox");
        QTest::newRow("focus in the input box") << false;
        QTest::newRow("focus in the memory box") << true;
    }

    // In the memory row the input box was never filled; in the input row it has been emptied
    // again. Either way the append finds nothing to move.
    void appendOfAnEmptyInputKeepsTheUndoRecord()
    {
        QFETCH(bool, inMemoryBox);
        showWindow();
        fixture->memory().replaceAllBytes("journal");
        TextBox &focused = box(inMemoryBox);
        focus(focused);
        typeAtEnd(focused, QStringLiteral("x"));
        // The input box's last edit empties it again: the cut of all it holds.
        if (!inMemoryBox) {
            fixture->item("A1").trigger();
            fixture->item("T1").trigger();
        }
        const QByteArray before = bytes(textOf(focused));

        QTest::keyClick(&focused, Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(bytes(textOf(focused)), before);
        fixture->item("U1").trigger();

        // Undo removes the typed "x" from "journalx", or brings back the "x" that was cut from the
        // input box.
        QCOMPARE(bytes(textOf(focused)), inMemoryBox ? QByteArray("journal") : QByteArray("x"));
    }

    void undoNeverBringsBackWhatTheProgramReplaced_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("inMemoryBox");
        QTest::addColumn<QByteArray>("left");
        QTest::newRow("memory box cleared after Yes") << QStringLiteral("M3") << true << QByteArray();
        QTest::newRow("input box cleared") << QStringLiteral("C3") << false << QByteArray();
        QTest::newRow("file loaded into the input box") << QStringLiteral("O1") << false << QByteArray("from file");
    }

    // The typed text gives the box an undo record, then the command replaces or clears the
    // content. Undo must find nothing to restore, so the text is compared with the same value
    // before and after it.
    void undoNeverBringsBackWhatTheProgramReplaced()
    {
        QFETCH(QString, command);
        QFETCH(bool, inMemoryBox);
        QFETCH(QByteArray, left);
        showWindow();
        fixture->writeFile("loaded.txt", "from file");
        // The file name and the Yes are queued for every row before the command runs, so a dialog
        // it opens finds its answer waiting.
        fixture->dialogAnswers.push_back(fixture->path("loaded.txt"));
        fixture->answers.push_back(MessageAnswer::Yes);
        TextBox &focused = box(inMemoryBox);
        focus(focused);
        typeAtEnd(focused, QStringLiteral("typed"));

        fixture->item(command.toLatin1().constData()).trigger();
        QCOMPARE(bytes(textOf(focused)), left);
        fixture->item("U1").trigger();

        QCOMPARE(bytes(textOf(focused)), left);
    }
};

TORMEL_UI_TEST(EditCommandsTest)
#include "edit_commands_test.moc"
