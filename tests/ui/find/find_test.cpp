#include "platform/find/find_bar.h"
#include "tests/ui/ui_test.h"
#include "tests/ui/window_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

using namespace tormel;
using namespace tormel::uitest;

namespace {

// Three matches of "ABC" in full and half width, the second in the middle line.
const std::string journal = "[2] first ＡＢＣ\r\n[1] abc second\r\n[0] third ABC\r\n";
constexpr long firstAbc = 10, secondAbc = 25, thirdAbc = 47;

} // namespace

class FindTest : public QObject {
    Q_OBJECT

    std::unique_ptr<WindowFixture> fixture;

    FindBar &bar() const { return *fixture->window->findChild<FindBar *>(QStringLiteral("findBar")); }
    QLineEdit &field() const { return *fixture->window->findChild<QLineEdit *>(QStringLiteral("findField")); }
    QString status() const { return fixture->window->findChild<QLabel *>(QStringLiteral("findStatus"))->text(); }
    long selectionStart() const { return fixture->memory().SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART); }
    QString selected() const { return fixture->memory().selectedText(); }

    void openWithJournal()
    {
        fixture->writeFile("tormel.tmt", journal);
        fixture->open();
        fixture->window->show();
        QVERIFY(QTest::qWaitForWindowActive(fixture->window.get()));
    }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }

private slots:
    void init() { fixture = std::make_unique<WindowFixture>(); }
    void cleanup() { fixture.reset(); }

    void ctrlFOpensTheBarOnTheSelectedWord()
    {
        openWithJournal();
        fixture->memory().setFocus();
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
        fixture->memory().SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 20UL);
        fixture->memory().setFocus();
        press(Qt::Key_F, Qt::ControlModifier);
        QTest::keyClicks(&field(), QStringLiteral("abc"));
        QCOMPARE(selectionStart(), secondAbc);
        QTRY_COMPARE(status(), QStringLiteral("2 / 3"));
    }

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
        QVERIFY(fixture->messages.empty());
    }

    void escapeClosesAndGivesTheBoxTheFocusWithTheMatchSelected()
    {
        openWithJournal();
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
            if (toggle->isCheckable() && toggle->isEnabled())
                toggle->click();
        }
        const SearchRules flipped = bar().rules();
        fixture->item("W1").trigger();
        QVERIFY(fixture->window->close());
        fixture->window.reset();

        fixture->open();
        QCOMPARE(bar().rules(), flipped);
        QVERIFY(fixture->item("W1").isChecked());
        QCOMPARE(fixture->memory().wrapMode(), QsciScintilla::WrapWord);
        QCOMPARE(fixture->input().wrapMode(), QsciScintilla::WrapWord);
    }

    // A Japanese line has no spaces: wrapped, it breaks between characters to fill the width.
    void wrappedJapaneseFillsEachLine()
    {
        fixture->open();
        fixture->window->show();
        TextBox &box = fixture->memory();
        box.replaceAllBytes("日本語の文章は空白なしで長く続くので、窓の幅で折り返されないと横に流れて読めない。");
        fixture->item("W1").trigger();
        QCoreApplication::processEvents();
        QVERIFY(box.SendScintilla(QsciScintillaBase::SCI_WRAPCOUNT, 0UL) > 1);
        // The first display line ends near the box's right edge, not after a few characters.
        const long breakAt = box.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMPOINT, 0UL,
                                               box.SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0UL) + 1);
        const int x = int(box.SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, breakAt - 1));
        QVERIFY2(x > box.viewport()->width() / 2, qPrintable(QString::number(x)));
    }
};

TORMEL_UI_TEST(FindTest)
#include "find_test.moc"
