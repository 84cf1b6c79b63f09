/*
 * Makes edits in a TextBox by key, paste, undo, its own methods and direct Scintilla messages, and
 * records each insertion or deletion that SCN_MODIFIED reports along with the box's text at that
 * moment. The last record is compared with the row, and textChanged must have fired as often as
 * there are records. Two further tests read Scintilla's settings back after the text is replaced:
 * the mask of events it sends and the layout cache of a wrapped box.
 */
#include "tests/ui/ui_test.h"

#include "platform/boxes/text_box.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>

#include <functional>
#include <string>
#include <vector>

using namespace tormel;
using Sci = QsciScintillaBase;

namespace {

// A change as a listener heard it, and the box's text at that moment.
struct Heard {
    int modification;
    int position;
    int length;
    // Negative when line breaks go: -1 for a Backspace that joins two lines.
    int linesAdded;
    // Both texts are copies, since the signal's bytes and the box's view are good only until the
    // box changes again.
    std::string text;
    std::string boxText;
};

using Edit = std::function<void(TextBox &)>;

} // namespace

// Lets a test row carry an Edit as a column. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Edit)

class TextBoxChangesTest : public QObject {
    Q_OBJECT

private slots:
    // Each edit starts from "hello\r\nworld" with the caret at the start of the second line, which
    // is byte 7: five letters and two bytes of line break. Positions are bytes, and "after" is the
    // whole text as it stands when the last change is heard.
    void eachChangeIsHeardOnceAfterItIsMade_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<int>("modification");
        QTest::addColumn<int>("position");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("linesAdded");
        QTest::addColumn<QByteArray>("after");
        const int typed = Sci::SC_MOD_INSERTTEXT | Sci::SC_PERFORMED_USER;
        const int removed = Sci::SC_MOD_DELETETEXT | Sci::SC_PERFORMED_USER;
        QTest::newRow("a key") << Edit([](TextBox &box) { QTest::keyClick(&box, Qt::Key_X); }) << typed << 7
                               << QByteArray("x") << 0 << QByteArray("hello\r\nxworld");
        QTest::newRow("Return") << Edit([](TextBox &box) { QTest::keyClick(&box, Qt::Key_Return); }) << typed << 7
                                << QByteArray("\r\n") << 1 << QByteArray("hello\r\n\r\nworld");
        QTest::newRow("Backspace over a line break")
            << Edit([](TextBox &box) { QTest::keyClick(&box, Qt::Key_Backspace); }) << removed << 5
            << QByteArray("\r\n") << -1 << QByteArray("helloworld");
        QTest::newRow("Delete of a Japanese character")
            << Edit([](TextBox &box) {
                   box.insertAt(QStringLiteral("日"), 1, 0);
                   // The caret goes back before the character so that Delete has it to remove. The
                   // insertion is heard as well, but the row describes only the deletion that
                   // follows.
                   box.setCursorPosition(1, 0);
                   QTest::keyClick(&box, Qt::Key_Delete);
               })
            << removed << 7 << QByteArray("日") << 0 << QByteArray("hello\r\nworld");
        QTest::newRow("paste") << Edit([](TextBox &box) {
            QApplication::clipboard()->setText(QStringLiteral("a\r\nb"));
            box.paste();
        }) << typed << 7 << QByteArray("a\r\nb") << 1 << QByteArray("hello\r\na\r\nbworld");
        // Two changes are heard, the key and its undoing; the second carries the undo flag in
        // place of the user flag.
        QTest::newRow("undo of a key") << Edit([](TextBox &box) {
            QTest::keyClick(&box, Qt::Key_X);
            box.undoOnce();
        }) << int(Sci::SC_MOD_DELETETEXT | Sci::SC_PERFORMED_UNDO) << 7 << QByteArray("x") << 0
                                       << QByteArray("hello\r\nworld");
        QTest::newRow("an entry at the top") << Edit([](TextBox &box) { box.prependBytes("new\r\n"); }) << typed << 0
                                             << QByteArray("new\r\n") << 1 << QByteArray("new\r\nhello\r\nworld");
        // Scintilla used directly: heard on the next turn of the event loop.
        QTest::newRow("Scintilla's own insert") << Edit([](TextBox &box) {
            // Byte 12 is the end of the text, 5 + 2 + 5, and not the caret's place.
            box.SendScintilla(Sci::SCI_INSERTTEXT, 12UL, "!");
            QCoreApplication::processEvents();
        }) << typed << 12 << QByteArray("!") << 0 << QByteArray("hello\r\nworld!");
    }

    // What QScintilla and the window hear of a change: the signal Scintilla would have sent,
    // with its figures, once the change is in the text, and QScintilla's own textChanged.
    void eachChangeIsHeardOnceAfterItIsMade()
    {
        QFETCH(Edit, edit);
        QFETCH(int, modification);
        QFETCH(int, position);
        QFETCH(QByteArray, text);
        QFETCH(int, linesAdded);
        QFETCH(QByteArray, after);
        TextBox box;
        // Loaded before anything is connected, so that the replacement is not among the changes
        // counted.
        box.replaceAllBytes("hello\r\nworld");
        box.setCursorPosition(1, 0);
        std::vector<Heard> heard;
        connect(&box, &Sci::SCN_MODIFIED, &box,
                [&](int at, int type, const char *bytes, int length, int added, int, int, int, int, int) {
                    // Other notices come through the same signal, those sent before a change among
                    // them; they are not changes made and would upset the count.
                    if (type & (Sci::SC_MOD_INSERTTEXT | Sci::SC_MOD_DELETETEXT))
                        heard.push_back({type, at, length, added, std::string(bytes, std::size_t(length)),
                                         std::string(box.bytesView())});
                });
        QSignalSpy changed(&box, &QsciScintilla::textChanged);
        edit(box);
        QVERIFY(!heard.empty());
        // An edit may need steps that are changes themselves, so the one under test is the last.
        const Heard &last = heard.back();
        // SC_STARTACTION only says that a change opens a new undo action, which the rows leave
        // out.
        QCOMPARE(last.modification & ~Sci::SC_STARTACTION, modification);
        QCOMPARE(last.position, position);
        QCOMPARE(QByteArray::fromStdString(last.text), text);
        // A length in bytes: 3 for "日".
        QCOMPARE(last.length, int(text.size()));
        QCOMPARE(last.linesAdded, linesAdded);
        QCOMPARE(QByteArray::fromStdString(last.boxText), after);
        QCOMPARE(changed.count(), int(heard.size()));
        // A report still waiting for the event loop would arrive here and make a second
        // textChanged for a change already told.
        QCoreApplication::processEvents();
        QCOMPARE(changed.count(), int(heard.size()));
    }

    // QScintilla counts the whole text up to each change it is told of, so a box never lets
    // Scintilla tell it of one, whatever a replacement of the text did in between.
    void qscintillaIsNeverToldOfAChangeMade()
    {
        TextBox box;
        // The same box serves both passes, so the second also covers switching wrapping on after a
        // replacement.
        for (const bool wrap : {false, true}) {
            box.wrapLines(wrap);
            box.replaceAllBytes("some\r\ntext");
            const long mask = box.SendScintilla(Sci::SCI_GETMODEVENTMASK);
            QCOMPARE(mask & (Sci::SC_MOD_INSERTTEXT | Sci::SC_MOD_DELETETEXT | Sci::SC_PERFORMED_USER), 0L);
            // The notices before a change stay on, so a mask cleared altogether would fail here.
            QVERIFY(mask & Sci::SC_MOD_BEFOREINSERT);
            QVERIFY(mask & Sci::SC_MOD_BEFOREDELETE);
        }
    }

    // Wrapping a journal with every line's layout kept costs the square of its lines.
    void wrappedBoxKeepsTheLayoutsOfOnePage()
    {
        TextBox box;
        box.wrapLines(true);
        QCOMPARE(box.SendScintilla(Sci::SCI_GETLAYOUTCACHE), long(Sci::SC_CACHE_PAGE));
        box.replaceAllBytes(std::string(5000, 'x') + "\r\nmore");
        // Wrapping must still be on after the replacement, or the cache checked next would not be
        // that of a wrapped box.
        QCOMPARE(box.SendScintilla(Sci::SCI_GETWRAPMODE), long(Sci::SC_WRAP_WORD));
        QCOMPARE(box.SendScintilla(Sci::SCI_GETLAYOUTCACHE), long(Sci::SC_CACHE_PAGE));
    }
};

TORMEL_UI_TEST(TextBoxChangesTest)
#include "text_box_changes_test.moc"
