/*
 * Checks what keyboard users and screen readers get from the window: the keys that move focus, the
 * names and roles of the two boxes, their text through QAccessibleTextInterface, the menus'
 * places, and the icon's sharpness. Qt Test runs init and cleanup around each data row, so no row
 * sees the text or focus another left. The text tests put bytes into the memory box and compare
 * the interface's offsets with Scintilla's byte positions; the two drift apart as soon as the text
 * is not plain ASCII.
 */
#include "platform/window/program_icon.h"
#include "platform/boxes/text_box.h"
#include "tests/ui/ui_test.h"
#include "tests/ui/window_fixture.h"

#include <QAccessible>
#include <QMenuBar>
#include <QToolButton>

using namespace tormel;
using namespace tormel::uitest;

class AccessibilityTest : public QObject {
    Q_OBJECT

    std::unique_ptr<WindowFixture> fixture;

    // Waits for the window to become active, because QApplication::focusWidget() is null while no
    // window of the program is.
    void openShown()
    {
        fixture->open();
        fixture->window->show();
        QVERIFY(QTest::qWaitForWindowActive(fixture->window.get()));
    }

    // Null when the box has no accessible object or that object offers no text. Qt owns the
    // interface, so callers must not delete it.
    static QAccessibleTextInterface *textOf(TextBox &box)
    {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&box);
        return accessible ? accessible->textInterface() : nullptr;
    }

private slots:
    void init() { fixture = std::make_unique<WindowFixture>(); }
    void cleanup() { fixture.reset(); }

    void focusKeysMoveBetweenTheBoxes_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("F6") << int(Qt::Key_F6) << Qt::KeyboardModifiers();
        QTest::newRow("Shift+F6") << int(Qt::Key_F6) << Qt::KeyboardModifiers(Qt::ShiftModifier);
        QTest::newRow("Ctrl+Tab") << int(Qt::Key_Tab) << Qt::KeyboardModifiers(Qt::ControlModifier);
        // Shift+Tab can arrive as Key_Backtab or as Key_Tab with the Shift modifier, so both forms
        // have a row.
        QTest::newRow("Ctrl+Shift+Tab as X11 sends it")
            << int(Qt::Key_Backtab) << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier);
        QTest::newRow("Ctrl+Shift+Tab") << int(Qt::Key_Tab) << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier);
    }

    // With two boxes, forward and backward both go to the other one and back; neither box
    // gets a character from the key.
    void focusKeysMoveBetweenTheBoxes()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        openShown();
        QCOMPARE(QApplication::focusWidget(), &fixture->input());
        // Sent to whichever widget has the focus, so the second press starts from the box that the
        // first one reached.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
        QCOMPARE(QApplication::focusWidget(), &fixture->memory());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
        QCOMPARE(QApplication::focusWidget(), &fixture->input());
        QCOMPARE(fixture->input().byteLength(), 0);
        QCOMPARE(fixture->memory().byteLength(), 0);
    }

    // Plain Tab must stay a character although Ctrl+Tab moves the focus. F6 switches boxes in
    // between, and the last check shows that the Tab typed into the memory box did not move the
    // focus on.
    void tabIsStillTypedIntoEitherBox()
    {
        openShown();
        QTest::keyClick(&fixture->input(), Qt::Key_Tab);
        QTest::keyClick(&fixture->input(), Qt::Key_F6);
        QTest::keyClick(&fixture->memory(), Qt::Key_Tab);
        QCOMPARE(fixture->input().bytesView(), std::string_view("\t"));
        QCOMPARE(fixture->memory().bytesView(), std::string_view("\t"));
        QCOMPARE(QApplication::focusWidget(), &fixture->memory());
    }

    void theBoxesHaveNamesARoleAndADescription_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("name");
        QTest::newRow("input") << QStringLiteral("Memo1") << QStringLiteral("入力ボックス");
        QTest::newRow("memory") << QStringLiteral("Memo2") << QStringLiteral("記憶ボックス");
    }

    void theBoxesHaveNamesARoleAndADescription()
    {
        QFETCH(QString, box);
        QFETCH(QString, name);
        fixture->open();
        // Found by object name, which is separate from the accessible name compared below.
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(fixture->window->findChild<TextBox *>(box));
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::EditableText);
        QCOMPARE(accessible->text(QAccessible::Name), name);
        QVERIFY(!accessible->text(QAccessible::Description).isEmpty());
        QVERIFY(accessible->state().editable && accessible->state().multiLine && accessible->state().focusable);
        QVERIFY(accessible->textInterface());
    }

    // Offsets count characters while the box counts bytes: three kanji are nine bytes.
    void textIsReadInCharacters()
    {
        openShown();
        TextBox &box = fixture->memory();
        // 16 bytes make 10 characters: three kanji, \r and \n counted singly, "abc", the stray
        // byte \xFF read as one U+FFFD, and "d". The literal is split because "d" would otherwise
        // be taken as a further hex digit of the escape.
        box.replaceAllBytes("日本語\r\nabc\xFF" "d");
        QAccessibleTextInterface *text = textOf(box);
        QVERIFY(text);
        QCOMPARE(text->characterCount(), 10);
        QCOMPARE(text->text(0, 3), QStringLiteral("日本語"));
        // The second line starts at 3 + 2 = 5; the end offset is exclusive.
        QCOMPARE(text->text(5, 10), QStringLiteral("abc\uFFFDd"));
        box.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 6UL); // after "日本"
        QCOMPARE(text->cursorPosition(), 2);
        // Character 6 lies behind three kanji, the line end and "a": 9 + 2 + 1 = 12 bytes.
        text->setCursorPosition(6);
        QCOMPARE(box.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS), 12L); // after "日本語\r\na"
        text->setSelection(0, 1, 3);
        int start = -1, end = -1;
        text->selection(0, &start, &end);
        QCOMPARE(QPair(start, end), QPair(1, 3));
        QCOMPARE(box.selectedText(), QStringLiteral("本語"));
        int lineStart = -1, lineEnd = -1;
        // Offset 6 is inside the second line, so the answer is that whole line, from 5 to 10.
        QCOMPARE(text->textAtOffset(6, QAccessible::LineBoundary, &lineStart, &lineEnd), QStringLiteral("abc\uFFFDd"));
        QCOMPARE(QPair(lineStart, lineEnd), QPair(5, 10));
    }

    void theReadTextAgreesWithTheBox_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a real U+FFFD") << QByteArray("a\xEF\xBF\xBD" "b") << QStringLiteral("a\uFFFDb");
        // U+FFFE is a noncharacter: the box shows its three bytes one by one, so they count as
        // three, while the real U+FFFD above, also three bytes long, counts as one.
        QTest::newRow("U+FFFE, shown byte by byte") << QByteArray("a\xEF\xBF\xBE" "b") << QStringLiteral("a\uFFFD\uFFFD\uFFFDb");
        // Offsets are UTF-16 units as in QString: the emoji's four bytes count as two, so these 6
        // bytes have a count of 4.
        QTest::newRow("an emoji") << QByteArray("a\xF0\x9F\x98\x80" "b") << QStringLiteral("a\U0001F600b");
        // Puts the odd characters on lines before the emoji, so a miscount there would shift each
        // offset after it. The 17 bytes come to 4 + 2 + 4 + 2 + 3 = 15 units.
        QTest::newRow("U+FFFE and U+1FFFE on earlier lines")
            << QByteArray("a\xEF\xBF\xBE\r\n\xF0\x9F\xBF\xBE\r\n\xF0\x9F\x98\x80" "b")
            << QStringLiteral("a\uFFFD\uFFFD\uFFFD\r\n\uFFFD\uFFFD\uFFFD\uFFFD\r\n\U0001F600b");
        QTest::newRow("over two lines")
            << QByteArray("\xEF\xBF\xBD\xF0\x9F\x98\x80\r\n\xE6\x97\xA5\xEF\xBF\xBE\xF0\x9F\x98\x80")
            << QStringLiteral("\uFFFD\U0001F600\r\n\u65E5\uFFFD\uFFFD\uFFFD\U0001F600");
    }

    // The whole text, its count, and each character read one by one as the caret steps over
    // them: a reader that counted differently from the box would read the wrong characters
    // after the first such one.
    void theReadTextAgreesWithTheBox()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        openShown();
        TextBox &box = fixture->memory();
        box.replaceAllBytes(std::string_view(bytes.constData(), std::size_t(bytes.size())));
        QAccessibleTextInterface *text = textOf(box);
        QVERIFY(text);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&box);
        QCOMPARE(accessible->text(QAccessible::Value), shown);
        QCOMPARE(text->characterCount(), shown.size());
        QCOMPARE(text->text(0, text->characterCount()), shown);
        QString read;
        // The UL suffix picks SendScintilla's numeric overload; a plain 0 could also stand for a
        // null pointer.
        box.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 0UL);
        // The loop is bounded in bytes, while start and end are in UTF-16 units. In "a", emoji,
        // "b" the caret goes 0, 1, 3, 4, so the emoji must be reported as 1 to 3. A line end is
        // one step for the caret and has to be one character here too.
        while (box.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS) < bytes.size()) {
            int start = -1, end = -1;
            read += text->textAtOffset(text->cursorPosition(), QAccessible::CharBoundary, &start, &end);
            QCOMPARE(start, text->cursorPosition());
            box.SendScintilla(QsciScintillaBase::SCI_CHARRIGHT);
            QCOMPARE(end, text->cursorPosition());
        }
        QCOMPARE(read, shown);
    }

    // Each character has a place of its own: along a line to the right, the next line below.
    void characterPlacesFollowTheText()
    {
        openShown();
        TextBox &box = fixture->memory();
        box.replaceAllBytes("日本語\r\nabc");
        QAccessibleTextInterface *text = textOf(box);
        const QRect first = text->characterRect(0);
        const QRect second = text->characterRect(1);
        // Offset 5 is the "a", after three kanji and the two characters of the line end.
        const QRect nextLine = text->characterRect(5);
        QVERIFY(!first.isEmpty());
        QCOMPARE(second.top(), first.top());
        // QRect::right() is left + width - 1, so neighbours that touch without overlapping pass.
        QVERIFY2(second.left() >= first.right(), qPrintable(QStringLiteral("%1 %2").arg(first.right()).arg(second.left())));
        QVERIFY(nextLine.top() >= first.bottom());
        QCOMPARE(nextLine.left(), first.left());
        // The places are screen coordinates; ones relative to the box would fall short of this
        // corner wherever the window lies away from the screen's origin.
        const QPoint firstOnScreen = box.viewport()->mapToGlobal(QPoint(0, 0));
        QVERIFY(first.left() >= firstOnScreen.x() && first.top() >= firstOnScreen.y());
        // The way back: the middle of a character's place must lead to its offset again.
        QCOMPARE(text->offsetAtPoint(second.center()), 1);
    }

    void everyMenuIsShownAtTheDefaultWidth()
    {
        openShown();
        auto *bar = fixture->window->findChild<QMenuBar *>(QStringLiteral("MainMenu1"));
        // A precondition: in a wider window the menus could fit without showing anything about the
        // default size.
        QVERIFY(fixture->window->width() <= 300); // the default window, inside its frame
        const QList<QAction *> menus = bar->actions();
        QCOMPARE(menus.size(), 5);
        for (QAction *menu : menus) {
            const QRect place = bar->actionGeometry(menu);
            // A menu that the bar had no room for would have an empty place or one reaching beyond
            // the bar.
            QVERIFY2(!place.isEmpty() && bar->rect().contains(place), qPrintable(menu->text()));
        }
        // The » button of a bar whose menus do not fit.
        for (const QToolButton *button : bar->findChildren<QToolButton *>())
            QVERIFY(!button->isVisible());
    }

    void theIconIsDrawnForTheScreensPixelRatio_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<int>("pixels");
        QTest::newRow("1x, the drawn picture") << qreal(1.0) << 32;
        QTest::newRow("1.5x") << qreal(1.5) << 48;
        QTest::newRow("2x") << qreal(2.0) << 64;
    }

    void theIconIsDrawnForTheScreensPixelRatio()
    {
        // The picture is asked for in logical size 32, and its real size must grow with the ratio:
        // 32 x 1.5 = 48 pixels. Dividing by the ratio has to give 32 again, or the icon would
        // appear enlarged.
        QFETCH(qreal, ratio);
        QFETCH(int, pixels);
        const QPixmap icon = programIconPixmap(32, ratio);
        QCOMPARE(icon.size(), QSize(pixels, pixels));
        QCOMPARE(icon.devicePixelRatio(), ratio);
        QCOMPARE(icon.deviceIndependentSize(), QSizeF(32, 32));
        // Drawn, not empty: the picture covers most of its square.
        const QImage image = icon.toImage();
        int opaque = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                opaque += image.pixelColor(x, y).alpha() > 0;
        }
        // Any pixel that is not fully transparent counts. At 32 pixels the bound is 1024 / 3 =
        // 341, so more than a third of the square must be painted.
        QVERIFY(opaque > pixels * pixels / 3);
    }
};

// The .moc include after this is needed because the Q_OBJECT class is declared in a .cpp file, not
// in a header.
TORMEL_UI_TEST(AccessibilityTest)
#include "accessibility_test.moc"
