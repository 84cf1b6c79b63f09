#include "tests/ui/ui_test.h"
#include "tests/ui/box_text.h"

#include "core/messages/errors.h"
#include "platform/boxes/text_box.h"
#include "platform/journal/box_files.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <fstream>
#include <iterator>

#include <new>
#include <optional>
#include <utility>
#include <stdexcept>

using namespace tormel;
using namespace tormel::uitest;

// A box whose insert at the start runs out of memory the way Scintilla's can: before anything
// went in, after all of it went in (a listener's copy failed), or part-way; or so that what went
// in cannot be taken out again either.
class FailingInsertBox : public TextBox {
public:
    enum Failure { NothingIn, AllIn, PartIn, CannotTakeBack };
    std::optional<Failure> next;

protected:
    void insertAtStart(std::string_view prefix) override
    {
        const std::optional<Failure> failure = std::exchange(next, std::nullopt);
        if (!failure)
            return TextBox::insertAtStart(prefix);
        if (*failure == PartIn)
            TextBox::insertAtStart(prefix.substr(0, prefix.size() / 2));
        if (*failure == AllIn || *failure == CannotTakeBack)
            TextBox::insertAtStart(prefix);
        if (*failure == CannotTakeBack)
            SendScintilla(SCI_SETREADONLY, 1L);
        SendScintilla(SCI_SETSTATUS, long(SC_STATUS_BADALLOC));
    }
};

class TextBoxTest : public QObject {
    Q_OBJECT

    static long foreground(TextBox &box)
    {
        return box.SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, QsciScintillaBase::STYLE_DEFAULT);
    }

private slots:
    void windowTextColourFollowsThePalette_data()
    {
        QTest::addColumn<bool>("windowText");
        QTest::addColumn<long>("expected");
        QTest::addRow("window-text colour follows") << true << 0x0000FFL; // red, as Scintilla's BGR
        QTest::addRow("a fixed colour stays") << false << 0x00FF00L;      // green
    }

    void windowTextColourFollowsThePalette()
    {
        QFETCH(bool, windowText);
        QFETCH(long, expected);
        TextBox box;
        box.setBoxFont({"FixedSys", -19, 0, windowText ? clWindowText : Color::Rgb(0x00FF00)});
        QPalette red = box.palette();
        red.setColor(QPalette::WindowText, Qt::red);
        box.setPalette(red);
        QCOMPARE(foreground(box), expected);
    }

    void textKeepsBytesThatAreNotUtf8()
    {
        TextBox box;
        const std::string bytes("\x82\xa0\xff\r\nok\xe3\x81", 9);
        box.replaceAllBytes(bytes);
        QCOMPARE(textOf(box), bytes);
    }

    void textTakenPieceByPieceKeepsItsStart()
    {
        TextBox box;
        box.replaceAllBytes("hello world");
        {
            TextBox::Replacement replacement(box, 6, 5);
            replacement.append("ther");
            replacement.append("e\r\n");
            replacement.commit();
        }
        QCOMPARE(textOf(box), std::string("hello there\r\n"));
        QCOMPARE(box.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS), 0L);
        QVERIFY(!box.isUndoAvailable());
    }

    // A piece the box cannot take, room that cannot be had, or any other failure on the way
    // gives the old text back as it was: its bytes, its selection, its undo record; the box
    // listens and records again.
    void failedReplacementLeavesTheBoxAsItWas_data()
    {
        QTest::addColumn<int>("failure");
        QTest::addRow("a piece above the capacity") << 0;
        QTest::addRow("no room for the text") << 1;
        QTest::addRow("the reader fails part-way") << 2;
    }

    void failedReplacementLeavesTheBoxAsItWas()
    {
        QFETCH(int, failure);
        TextBox box;
        box.replaceAllBytes("hello world");
        box.insertAt(QStringLiteral("!"), 0, 11);
        box.setSelection(0, 1, 0, 4);
        const long eventMask = box.SendScintilla(QsciScintillaBase::SCI_GETMODEVENTMASK);
        box.setCapacity(failure == 1 ? qsizetype(1) << 60 : 20);
        const qsizetype expected = failure == 1 ? qsizetype(1) << 60 : 30;
        try {
            TextBox::Replacement replacement(box, 6, expected);
            replacement.append("there, ");
            if (failure == 2)
                throw std::runtime_error("read error");
            replacement.append("and everyone else");
            QFAIL("a text above the capacity was taken");
        } catch (const EInvalidOperation &) {
            QCOMPARE(failure, 0);
        } catch (const std::bad_alloc &) {
            QCOMPARE(failure, 1);
        } catch (const std::runtime_error &) {
            QCOMPARE(failure, 2);
        }
        QCOMPARE(textOf(box), std::string("hello world!"));
        QCOMPARE(box.selectedText(), QStringLiteral("ell"));
        QCOMPARE(box.SendScintilla(QsciScintillaBase::SCI_GETMODEVENTMASK), eventMask);
        QCOMPARE(box.SendScintilla(QsciScintillaBase::SCI_GETUNDOCOLLECTION), 1L);
        QVERIFY(box.isUndoAvailable());
        box.undo();
        QCOMPARE(textOf(box), std::string("hello world"));
    }

    // Scintilla reports memory that ran out inside a change as its status and may have stopped
    // half-way: the box gets a new empty document, set up like the first, rather than keep a
    // half-built one; it tells its listeners, listens and records again.
    void boxThatRanOutOfMemoryPartWayStartsAfresh()
    {
        TextBox box;
        box.replaceAllBytes("old journal\r\n");
        const long eventMask = box.SendScintilla(QsciScintillaBase::SCI_GETMODEVENTMASK);
        QSignalSpy changed(&box, &QsciScintilla::textChanged);
        try {
            TextBox::Replacement replacement(box, 0, 20);
            replacement.append("new \x82\xa0");
            box.SendScintilla(QsciScintillaBase::SCI_SETSTATUS, long(QsciScintillaBase::SC_STATUS_BADALLOC));
            replacement.append("journal");
            QFAIL("memory that ran out went unnoticed");
        } catch (const std::bad_alloc &) {
        }
        QCOMPARE(textOf(box), std::string());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(box.SendScintilla(QsciScintillaBase::SCI_GETSTATUS), long(QsciScintillaBase::SC_STATUS_OK));
        QCOMPARE(box.SendScintilla(QsciScintillaBase::SCI_GETMODEVENTMASK), eventMask);
        QCOMPARE(box.SendScintilla(QsciScintillaBase::SCI_GETUNDOCOLLECTION), 1L);
        QCOMPARE(box.SendScintilla(QsciScintillaBase::SCI_GETCODEPAGE), long(QsciScintillaBase::SC_CP_UTF8));
        QCOMPARE(box.SendScintilla(QsciScintillaBase::SCI_GETEOLMODE), long(QsciScintillaBase::SC_EOL_CRLF));

        box.replaceAllBytes("again \x82\xa0\xff");
        QCOMPARE(textOf(box), std::string("again \x82\xa0\xff"));
        box.insertAt(QStringLiteral("!"), 0, 0);
        QVERIFY(box.isUndoAvailable());
        QCOMPARE(changed.count(), 3);
    }

    // An entry the memory box runs out of memory for leaves the box as it was: its text, its
    // undo record, listening and recording. The next entry goes in once, as if nothing had
    // happened, and is heard of once.
    void failedEntryLeavesTheBoxAsItWas_data()
    {
        QTest::addColumn<int>("failure");
        QTest::addRow("nothing went in") << int(FailingInsertBox::NothingIn);
        QTest::addRow("all of it went in") << int(FailingInsertBox::AllIn);
        QTest::addRow("part of it went in") << int(FailingInsertBox::PartIn);
    }

    void failedEntryLeavesTheBoxAsItWas()
    {
        QFETCH(int, failure);
        FailingInsertBox box;
        box.replaceAllBytes("old journal\r\n");
        box.insertAt(QStringLiteral("!"), 0, 0);
        const long eventMask = box.SendScintilla(QsciScintillaBase::SCI_GETMODEVENTMASK);
        QSignalSpy changed(&box, &QsciScintilla::textChanged);
        box.next = FailingInsertBox::Failure(failure);
        QVERIFY_THROWS_EXCEPTION(std::bad_alloc, box.prependBytes("[1]\r\nentry\r\n\r\n"));
        QCOMPARE(textOf(box), std::string("!old journal\r\n"));
        // Listeners heard whatever went in go out again.
        const auto heard = changed.count();
        QVERIFY(!box.damaged());
        QCOMPARE(box.SendScintilla(QsciScintillaBase::SCI_GETSTATUS), long(QsciScintillaBase::SC_STATUS_OK));
        QCOMPARE(box.SendScintilla(QsciScintillaBase::SCI_GETMODEVENTMASK), eventMask);
        QCOMPARE(box.SendScintilla(QsciScintillaBase::SCI_GETUNDOCOLLECTION), 1L);
        QVERIFY(box.isUndoAvailable());

        box.prependBytes("[2]\r\nentry\r\n\r\n");
        QCOMPARE(textOf(box), std::string("[2]\r\nentry\r\n\r\n!old journal\r\n"));
        QCOMPARE(changed.count(), heard + 1);
        QVERIFY(!box.isUndoAvailable());
        box.insertAt(QStringLiteral("?"), 0, 0);
        QCOMPARE(changed.count(), heard + 2);
        QVERIFY(box.isUndoAvailable());
    }

    // A failure's status that something left behind is no later change's failure.
    void statusLeftByAnEarlierFailureFailsNoLaterChange()
    {
        TextBox box;
        const auto leaveFailure = [&box] {
            box.SendScintilla(QsciScintillaBase::SCI_SETSTATUS, long(QsciScintillaBase::SC_STATUS_BADALLOC));
        };
        leaveFailure();
        box.replaceAllBytes("loaded\r\n");
        leaveFailure();
        box.prependBytes("entry\r\n");
        QCOMPARE(textOf(box), std::string("entry\r\nloaded\r\n"));
        QCOMPARE(box.SendScintilla(QsciScintillaBase::SCI_GETSTATUS), long(QsciScintillaBase::SC_STATUS_OK));
    }

    // What cannot be taken out again leaves the box damaged: no more entries go in, and its
    // bytes reach no file, which keeps what it held.
    void damagedBoxIsNeitherAddedToNorSaved()
    {
        FailingInsertBox box;
        box.replaceAllBytes("old journal\r\n");
        box.next = FailingInsertBox::CannotTakeBack;
        QVERIFY_THROWS_EXCEPTION(std::bad_alloc, box.prependBytes("entry\r\n"));
        QVERIFY(box.damaged());
        box.SendScintilla(QsciScintillaBase::SCI_SETREADONLY, 0L);
        QVERIFY_THROWS_EXCEPTION(std::bad_alloc, box.prependBytes("next\r\n"));
        QTemporaryDir folder;
        const std::string journal = folder.filePath(QStringLiteral("tormel.tmt")).toStdString();
        std::ofstream(journal, std::ios::binary) << "on disk\r\n";
        QVERIFY_THROWS_EXCEPTION(std::bad_alloc, saveBoxToFile(box, journal));
        std::ifstream kept(journal, std::ios::binary);
        QCOMPARE(std::string(std::istreambuf_iterator<char>(kept), {}), std::string("on disk\r\n"));

        box.replaceAllBytes("loaded again\r\n");
        QVERIFY(!box.damaged());
        box.prependBytes("entry\r\n");
        QCOMPARE(textOf(box), std::string("entry\r\nloaded again\r\n"));
    }

    // Emptying tells the listeners once, leaves no undo record, and the box records again.
    void clearAllEmptiesAndTellsOnce()
    {
        TextBox box;
        box.replaceAllBytes("line 1\r\nline 2");
        QSignalSpy changed(&box, &QsciScintilla::textChanged);
        QSignalSpy lines(&box, &QsciScintilla::linesChanged);
        box.clearAll();
        QCOMPARE(textOf(box), std::string());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(lines.count(), 1);
        QVERIFY(!box.isUndoAvailable());
        box.clearAll();
        QCOMPARE(changed.count(), 1);
        box.insertAt(QStringLiteral("typed"), 0, 0);
        QVERIFY(box.isUndoAvailable());
        QCOMPARE(changed.count(), 2);
    }

    // Keys as X delivers them: Ctrl with a printable key carries that key's character. The
    // box holds "(abc)" with "abc" selected; the key leaves the text and the selection.
    void ctrlWithAPrintableKeyTypesNothing_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expectedText");
        QTest::addColumn<QString>("expectedSelection");
        const int ctrl = Qt::ControlModifier, ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
        const struct {
            const char *name;
            Qt::Key key;
            int modifiers;
            const char *text;
        } untyped[] = {
            {"Ctrl+1", Qt::Key_1, ctrl, "1"},           {"Ctrl+9", Qt::Key_9, ctrl, "9"},
            {"Ctrl+0", Qt::Key_0, ctrl, "0"},           {"Ctrl+=", Qt::Key_Equal, ctrl, "="},
            {"Ctrl++", Qt::Key_Plus, ctrlShift, "+"},   {"Ctrl+;", Qt::Key_Semicolon, ctrl, ";"},
            {"Ctrl+,", Qt::Key_Comma, ctrl, ","},       {"Ctrl+.", Qt::Key_Period, ctrl, "."},
            {"Ctrl+'", Qt::Key_Apostrophe, ctrl, "'"},  {"Ctrl+Shift+!", Qt::Key_Exclam, ctrlShift, "!"},
        };
        for (const auto &row : untyped)
            QTest::addRow("%s", row.name) << int(row.key) << row.modifiers << row.text << "(abc)" << "abc";
        QTest::addRow("a plain key types") << int(Qt::Key_1) << 0 << "1" << "(1)" << "";
        QTest::addRow("AltGr types") << int(Qt::Key_At) << int(Qt::GroupSwitchModifier) << "@" << "(@)" << "";
        QTest::addRow("a command still runs") << int(Qt::Key_A) << ctrl << "\x01" << "(abc)" << "(abc)";
    }

    void ctrlWithAPrintableKeyTypesNothing()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        QFETCH(QString, expectedText);
        QFETCH(QString, expectedSelection);
        TextBox box;
        box.replaceAllBytes("(abc)");
        box.setSelection(0, 1, 0, 4);
        QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
        QApplication::sendEvent(&box, &press);
        QCOMPARE(box.text(), expectedText);
        QCOMPARE(box.selectedText(), expectedSelection);
    }
};

TORMEL_UI_TEST(TextBoxTest)
#include "text_box_test.moc"
