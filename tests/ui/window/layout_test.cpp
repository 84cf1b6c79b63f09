/*
 * Checks how the main window divides its height between the input box on top, the splitter and the
 * memory box below. Each test gets a new fixture, opens the window through shownWindow(), then
 * resizes it or plays mouse events on the splitter and compares heights. The helpers read the open
 * window, so shownWindow() has to come first. Resizing goes to the input box until it reaches its
 * minimum of 42; a drag moves the division on release.
 */
#include "tests/ui/ui_test.h"
#include "tests/ui/window_fixture.h"

#include "platform/window/splitter_bar.h"

using namespace tormel;
using namespace tormel::uitest;

class LayoutTest : public QObject {
    Q_OBJECT

    std::unique_ptr<WindowFixture> fixture;

    // The settings are written before the window opens, because they are to take effect at its
    // start. A window that is not exposed in time only gives a warning, and the test goes on.
    TfrmMain &shownWindow(const std::string &settings = "")
    {
        fixture->writeFile("tormel.tmt", "");
        if (!settings.empty())
            fixture->writeFile("tormel.ini", settings);
        TfrmMain &window = fixture->open();
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            qWarning("window not exposed");
        return window;
    }

    SplitterBar &splitter() const { return *fixture->window->findChild<SplitterBar *>(QStringLiteral("Splitter1")); }
    int inputHeight() const { return fixture->input().height(); }
    int memoryHeight() const { return fixture->memory().height(); }
    // Null while no drag is under way; tests use that to see whether the line is gone.
    QWidget *dragLine() const { return fixture->window->findChild<QWidget *>(QStringLiteral("dragLine")); }

    void resizeHeightBy(int dy)
    {
        TfrmMain &window = *fixture->window;
        window.resize(window.width(), window.height() + dy);
        // Lets pending layout work finish, so that the heights read next are the new ones.
        QCoreApplication::processEvents();
    }

    // Starts at y = 1, the middle of the 3-pixel bar. With cancel, Escape goes to the input box,
    // not the splitter, and the button is still released afterwards, as a user would do.
    void drag(int dy, bool cancel = false)
    {
        const QPoint start(10, 1);
        QTest::mousePress(&splitter(), Qt::LeftButton, {}, start);
        QTest::mouseMove(&splitter(), start + QPoint(0, dy));
        if (cancel)
            QTest::keyClick(&fixture->input(), Qt::Key_Escape);
        QTest::mouseRelease(&splitter(), Qt::LeftButton, {}, start + QPoint(0, dy));
    }

private slots:
    void init() { fixture = std::make_unique<WindowFixture>(); }
    void cleanup() { fixture.reset(); }

    void windowNeverGetsSmallerThanItsMinimum()
    {
        TfrmMain &window = shownWindow();
        window.resize(100, 100);
        QCOMPARE(window.size(), QSize(150, 170));
    }

    void defaultsOpenAtTheTopLeft()
    {
        TfrmMain &window = shownWindow();
        QCOMPARE(window.size(), QSize(300, 287));
        QCOMPARE(inputHeight(), 61);
        QCOMPARE(splitter().height(), 3);
        QCOMPARE(memoryHeight(), fixture->window->centralWidget()->height() - 61 - 3);
    }

    void heightChangesGoToTheInputBox_data()
    {
        QTest::addColumn<int>("dy");
        QTest::addRow("taller by 100") << 100;
        // 61 - 15 = 46 stays above the minimum of 42, so the memory box gives up nothing.
        QTest::addRow("lower by 15") << -15;
    }

    void heightChangesGoToTheInputBox()
    {
        QFETCH(int, dy);
        shownWindow();
        const int input = inputHeight();
        const int memory = memoryHeight();
        resizeHeightBy(dy);
        QCOMPARE(inputHeight(), input + dy);
        QCOMPARE(memoryHeight(), memory);
    }

    void widthChangesNoHeight()
    {
        TfrmMain &window = shownWindow();
        const int input = inputHeight();
        const int memory = memoryHeight();
        window.resize(window.width() + 120, window.height());
        QCoreApplication::processEvents();
        QCOMPARE(inputHeight(), input);
        QCOMPARE(memoryHeight(), memory);
        QCOMPARE(fixture->input().width(), window.centralWidget()->width());
        QCOMPARE(fixture->memory().width(), window.centralWidget()->width());
    }

    // The input box can give only 58 of the 150 pixels (100 down to 42); the memory box loses the
    // other 92. Growing back must return to 100 and not to 42 + 150 = 192, so the division from
    // before the shrink has to be remembered.
    void shrinkingBelowTheMinimumThenGrowingBackRestoresTheDivision()
    {
        shownWindow("[MainWindow]\nHeight=400\n[InputBox]\nHeight=100\n");
        const int input = inputHeight();
        const int memory = memoryHeight();
        resizeHeightBy(-150);
        QCOMPARE(inputHeight(), 42);
        QVERIFY(memoryHeight() < memory);
        resizeHeightBy(150);
        QCOMPARE(inputHeight(), input);
        QCOMPARE(memoryHeight(), memory);
    }

    // The stored 10 is used as it is when opening; the resize would make it 15, which is then
    // raised to 42.
    void storedHeightBelowTheMinimumHoldsUntilTheNextResize()
    {
        shownWindow("[InputBox]\nHeight=10\n");
        QCOMPARE(inputHeight(), 10);
        resizeHeightBy(5);
        QCOMPARE(inputHeight(), 42);
    }

    void dragChangesTheBoxesOnlyOnRelease()
    {
        shownWindow();
        const int input = inputHeight();
        const QPoint start(10, 1);
        QTest::mousePress(&splitter(), Qt::LeftButton, {}, start);
        QTest::mouseMove(&splitter(), start + QPoint(0, 40));
        QVERIFY(dragLine());
        // The input box starts at the top, so the line's y is the height the box will have: 61 +
        // 40 = 101 with the defaults.
        QCOMPARE(dragLine()->y(), input + 40);
        QCOMPARE(inputHeight(), input);
        QTest::mouseRelease(&splitter(), Qt::LeftButton, {}, start + QPoint(0, 40));
        QVERIFY(!dragLine());
        QCOMPARE(inputHeight(), input + 40);
        QCOMPARE(memoryHeight(), fixture->window->centralWidget()->height() - input - 40 - 3);
    }

    void dragIsHeldWithinItsLimits_data()
    {
        QTest::addColumn<int>("dy");
        QTest::addColumn<int>("lineAt");  // -1: the client height minus 33
        QTest::addColumn<int>("inputAfter");
        // The line and the box have separate limits: the line stops at 30, yet on release the box
        // still takes its minimum of 42.
        QTest::addRow("to the very top: line at 30, box at its minimum 42") << -500 << 30 << 42;
        // -1 stands for a value known only once the window is open. At this limit the 3-pixel bar
        // leaves the memory box 30 pixels.
        QTest::addRow("to the very bottom") << 500 << -1 << -1;
    }

    void dragIsHeldWithinItsLimits()
    {
        QFETCH(int, dy);
        QFETCH(int, lineAt);
        QFETCH(int, inputAfter);
        shownWindow();
        const int lowest = fixture->window->centralWidget()->height() - 33;
        const QPoint start(10, 1);
        QTest::mousePress(&splitter(), Qt::LeftButton, {}, start);
        QTest::mouseMove(&splitter(), start + QPoint(0, dy));
        QCOMPARE(dragLine()->y(), lineAt < 0 ? lowest : lineAt);
        QTest::mouseRelease(&splitter(), Qt::LeftButton, {}, start + QPoint(0, dy));
        QCOMPARE(inputHeight(), inputAfter < 0 ? lowest : inputAfter);
    }

    void escapeCancelsTheDrag()
    {
        shownWindow();
        const int input = inputHeight();
        // The release that follows Escape must not apply the 50 pixels after all.
        drag(50, true);
        QCOMPARE(inputHeight(), input);
        QVERIFY(!dragLine());
    }

    void rightButtonDoesNotDrag()
    {
        shownWindow();
        const int input = inputHeight();
        QTest::mousePress(&splitter(), Qt::RightButton, {}, QPoint(10, 1));
        QTest::mouseMove(&splitter(), QPoint(10, 50));
        QTest::mouseRelease(&splitter(), Qt::RightButton, {}, QPoint(10, 50));
        QCOMPARE(inputHeight(), input);
    }

    void resizingAfterADragStartsFromTheDraggedDivision()
    {
        shownWindow();
        drag(30);
        const int input = inputHeight();
        const int memory = memoryHeight();
        // 61 + 30 = 91 after the drag, then 151; a resize that still counted from the division
        // before the drag would give 121.
        resizeHeightBy(60);
        QCOMPARE(inputHeight(), input + 60);
        QCOMPARE(memoryHeight(), memory);
    }
};

TORMEL_UI_TEST(LayoutTest)
#include "layout_test.moc"
