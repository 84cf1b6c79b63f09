/*
 * Drives a TfrmAbout through live Qt windows and input, and checks its frame, placement, focus,
 * keys, link and modal result. init builds a fresh box and main window before each test row,
 * points the program path at a temporary folder, and collects in opened what the box asks to have
 * opened. Tests that need the modal loop go through showModalAnd, which runs their action while
 * ShowModal is still blocking; the others show the box directly or inspect it hidden. A function
 * ending in _data supplies the rows for the test of the same name.
 */
#include "forms/Unit2.h"
#include "platform/desktop/document_opener.h"
#include "platform/locations/program_files.h"
#include "tests/ui/ui_test.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// ShowModal's result when the box closes: a cancel.
constexpr int mrCancel = 2;

// What one modal showing gave: ShowModal's return value, and whether the box was already hidden
// when the action ended. The flag separates a close caused by the tested input from the helper's
// own hide.
struct Showing {
    int result = 0;
    bool closedByAction = false;
};

class AboutBoxTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> mainWindow;
    std::unique_ptr<TfrmAbout> about;
    // Targets handed to the document opener, in order. The lambda set in init appends to it, so
    // its size is the number of times the link was followed.
    std::vector<std::string> opened;
    // Lives as long as the test object, so all rows share one folder, and its files go with it at
    // the end.
    QTemporaryDir programFolder;

    QLabel *link() const { return about->findChild<QLabel *>(QStringLiteral("Label4")); }
    QPushButton *okButton() const { return about->findChild<QPushButton *>(QStringLiteral("Button1")); }

    // Places the main window's outer frame.
    void placeMainWindow(const QRect &frame)
    {
        // The border can be measured only after the window is exposed, because the platform adds
        // the frame on showing.
        mainWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(mainWindow.get()));
        const QSize border = mainWindow->frameGeometry().size() - mainWindow->size();
        // resize takes the size without the frame and move the position with it, hence the
        // subtraction here alone. With a 2-pixel frame the border is 4 x 4, so a 491 x 296 frame
        // needs a 487 x 292 widget.
        mainWindow->resize(frame.size() - border);
        mainWindow->move(frame.topLeft());
        QCOMPARE(mainWindow->frameGeometry(), frame);
    }

    // Shows the box modally, runs action inside the modal loop, and closes the box if the
    // action left it open.
    Showing showModalAnd(const std::function<void()> &action)
    {
        Showing showing;
        // Queued before ShowModal blocks, so it fires from the modal event loop. Capturing locals
        // by reference works because ShowModal does not return until the box is hidden, which
        // happens in here.
        QTimer::singleShot(0, about.get(), [&] {
            if (QTest::qWaitForWindowActive(about.get()))
                action();
            // Read before the fallback hide, which would otherwise look like a close by the
            // action. The hide also runs when the box never became active and the action was
            // skipped; without it the modal loop would not end.
            showing.closedByAction = about->isHidden();
            if (!showing.closedByAction)
                about->hide();
        });
        showing.result = about->ShowModal(mainWindow.get());
        return showing;
    }

    // In the box's coordinates, because the tests send mouse events to the top-level window and
    // let Qt find the widget under the point.
    QPoint linkCentreInWindow() const { return link()->mapTo(about.get(), link()->rect().center()); }

private slots:
    void init()
    {
        opened.clear();
        // The program "lives" in a folder of its own, with its help beside it.
        tormel::setProgramFilePath(programFolder.filePath(QStringLiteral("tormel")).toStdString());
        // Opening for writing creates the file empty, and the QFile closes it when init returns.
        QFile help(programFolder.filePath(QStringLiteral("Readme.txt")));
        QVERIFY(help.open(QIODevice::WriteOnly));
        tormel::setDocumentOpenerSeam([this](const std::string &target) { opened.push_back(target); });
        mainWindow = std::make_unique<QWidget>();
        about = std::make_unique<TfrmAbout>();
    }

    void cleanup()
    {
        about.reset();
        mainWindow.reset();
        // The recording lambda captures this object, so it is dropped here along with the row's
        // program path.
        tormel::setDocumentOpenerSeam({});
        tormel::setProgramFilePath({});
    }

    // The global pointer follows the box's lifetime: set once the box is constructed, null again
    // after its destruction. cleanup's later reset of the empty pointer does nothing.
    void isTheGlobalBoxWhileItExists()
    {
        QCOMPARE(frmAbout, about.get());
        about.reset();
        QCOMPARE(frmAbout, nullptr);
    }

    // The size is fixed by equal minimum and maximum. 223 x 143 is the client area; with the
    // 2-pixel frame it makes the 227 x 147 that the placement tests expect.
    void hasAFixedClientAreaAndATitleBarWithoutButtons()
    {
        about->show();
        QVERIFY(QTest::qWaitForWindowExposed(about.get()));
        QCOMPARE(about->size(), QSize(223, 143));
        QCOMPARE(about->minimumSize(), about->maximumSize());
        const Qt::WindowFlags flags = about->windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowTitleHint));
        // This flag turns off the default title bar hints, so the bar gets just what is asked for
        // and the buttons below stay away.
        QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
        for (const Qt::WindowType button : {Qt::WindowSystemMenuHint, Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint,
                                            Qt::WindowMaximizeButtonHint, Qt::WindowContextHelpButtonHint})
            QVERIFY(!flags.testFlag(button));
    }

    void showsTheIcon()
    {
        QCOMPARE(about->findChild<QLabel *>(QStringLiteral("Image1"))->pixmap().size(), QSize(32, 32));
    }

    void showsTheVersionInFull()
    {
        const QLabel *version = about->findChild<QLabel *>(QStringLiteral("Label2"));
        // Two digits are required after the point: "Ver. 1.05" matches, "Ver. 1.5" does not.
        QVERIFY(QRegularExpression(QStringLiteral("^Ver\\. \\d+\\.\\d\\d$")).match(version->text()).hasMatch());
        // A label narrower than its size hint would cut the text off.
        QVERIFY(version->width() >= version->sizeHint().width());
    }

    // The OK button, which has the focus when the box opens, and the link after it.
    void onlyTheDefaultOkButtonAndTheLinkTakeTheFocus()
    {
        QVERIFY(okButton()->isDefault());
        for (const QWidget *control : about->findChildren<QWidget *>()) {
            if (control != okButton() && control != link())
                QCOMPARE(control->focusPolicy(), Qt::NoFocus);
        }
        // TabFocus leaves out focus by click, so pressing the link with the mouse does not take
        // the focus from OK.
        QCOMPARE(link()->focusPolicy(), Qt::TabFocus);
    }

    void theLinkIsReachedWithTabAndOpenedFromTheKeyboard_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }

    // Tab starts from the OK button, and the key then goes to whatever received the focus. The
    // comparisons wait until the modal loop is over, since a failing one inside the lambda would
    // leave only the lambda.
    void theLinkIsReachedWithTabAndOpenedFromTheKeyboard()
    {
        QFETCH(int, key);
        QWidget *afterTab = nullptr;
        const Showing showing = showModalAnd([&] {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            afterTab = QApplication::focusWidget();
            QTest::keyClick(afterTab, Qt::Key(key));
        });
        QCOMPARE(afterTab, link());
        QCOMPARE(int(opened.size()), 1);
        // Return and Enter must follow the focused link and not fall through to the default OK
        // button, which would close the box.
        QVERIFY(!showing.closedByAction);
    }

    void assistiveTechnologySeesANamedIconAndALinkToPress()
    {
        QAccessibleInterface *icon =
            QAccessible::queryAccessibleInterface(about->findChild<QLabel *>(QStringLiteral("Image1")));
        QVERIFY(!icon->text(QAccessible::Name).isEmpty());
        QAccessibleInterface *accessibleLink = QAccessible::queryAccessibleInterface(link());
        QCOMPARE(accessibleLink->role(), QAccessible::Link);
        QCOMPARE(accessibleLink->text(QAccessible::Name), link()->text());
        QVERIFY(accessibleLink->state().focusable);
        // Presses the link as a screen reader would, with no mouse or key event and without the
        // box being shown; it must reach the same opener.
        accessibleLink->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(int(opened.size()), 1);
    }

    void theWarningIsRedAndTheLinkBlue_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("warning") << QStringLiteral("Label5") << QColor(Qt::red);
        QTest::newRow("link") << QStringLiteral("Label4") << QColor(Qt::blue);
    }

    void theWarningIsRedAndTheLinkBlue()
    {
        QFETCH(QString, label);
        QFETCH(QColor, colour);
        about->show();
        QVERIFY(QTest::qWaitForWindowExposed(about.get()));
        // The text's darkest pixel has the text's hue: antialiasing only blends it with the
        // background.
        const QImage drawn = about->findChild<QLabel *>(label)->grab().toImage();
        // White is the lightest start, so any darker pixel replaces it.
        QColor darkest = Qt::white;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                if (drawn.pixelColor(x, y).lightness() < darkest.lightness())
                    darkest = drawn.pixelColor(x, y);
            }
        }
        // Red has hue 0 and blue 240. The saturation check rules out black or grey text, whose
        // saturation is 0.
        QCOMPARE(darkest.hue(), colour.hue());
        QVERIFY(darkest.saturation() > 200);
    }

    // The access key O works bare, with Shift and with Alt, but not with Ctrl. Esc, which closes a
    // stock QDialog, must leave this box open.
    void keys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("closes");
        QTest::newRow("Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << true;
        QTest::newRow("Enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << true;
        QTest::newRow("Space") << int(Qt::Key_Space) << Qt::KeyboardModifiers() << true;
        QTest::newRow("O") << int(Qt::Key_O) << Qt::KeyboardModifiers() << true;
        QTest::newRow("Shift+O") << int(Qt::Key_O) << Qt::KeyboardModifiers(Qt::ShiftModifier) << true;
        QTest::newRow("Alt+O") << int(Qt::Key_O) << Qt::KeyboardModifiers(Qt::AltModifier) << true;
        QTest::newRow("Esc") << int(Qt::Key_Escape) << Qt::KeyboardModifiers() << false;
        QTest::newRow("Ctrl+O") << int(Qt::Key_O) << Qt::KeyboardModifiers(Qt::ControlModifier) << false;
    }

    void keys()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, closes);
        QWidget *focus = nullptr;
        const Showing showing = showModalAnd([&] {
            focus = QApplication::focusWidget();
            // With nothing focused no key is sent, and the comparison with okButton() after the
            // loop reports it.
            if (!focus)
                return;
            QTest::keyClick(focus, Qt::Key(key), modifiers);
            // Alt+O clicks the button with its short animation.
            if (closes)
                (void)QTest::qWaitFor([&] { return about->isHidden(); });
        });
        QCOMPARE(focus, okButton());
        QCOMPARE(showing.closedByAction, closes);
        // For a key that must not close the box, the result comes from the helper's hide and says
        // nothing about the key.
        if (closes)
            QCOMPARE(showing.result, mrCancel);
        QVERIFY(about->isHidden());
        // Closing only hides the box; the same object stays registered for the next showing.
        QCOMPARE(frmAbout, about.get());
    }

    void anyButtonOnTheLinkOpensThePagePerPress_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<bool>("doubleClick");
        QTest::addColumn<int>("opens");
        QTest::newRow("left") << Qt::LeftButton << false << 1;
        QTest::newRow("middle") << Qt::MiddleButton << false << 1;
        QTest::newRow("right") << Qt::RightButton << false << 1;
        QTest::newRow("left double click") << Qt::LeftButton << true << 2;
        QTest::newRow("right double click") << Qt::RightButton << true << 2;
    }

    // A double click reaches the widget as a press followed by a double-click event, so a count of
    // 2 shows that the second event is treated as a press too.
    void anyButtonOnTheLinkOpensThePagePerPress()
    {
        QFETCH(Qt::MouseButton, button);
        QFETCH(bool, doubleClick);
        QFETCH(int, opens);
        about->show();
        QVERIFY(QTest::qWaitForWindowExposed(about.get()));
        if (doubleClick)
            QTest::mouseDClick(about->windowHandle(), button, {}, linkCentreInWindow());
        else
            QTest::mouseClick(about->windowHandle(), button, {}, linkCentreInWindow());
        QCOMPARE(int(opened.size()), opens);
        // Compared as URLs: the target must be a file URL for the Readme.txt beside the program
        // path set in init.
        for (const std::string &target : opened)
            QCOMPARE(QUrl(QString::fromStdString(target)), QUrl::fromLocalFile(programFolder.filePath(QStringLiteral("Readme.txt"))));
        QVERIFY(about->isVisible());
    }

    void aPressBesideTheLinkOpensNothing()
    {
        about->show();
        QVERIFY(QTest::qWaitForWindowExposed(about.get()));
        QTest::mouseClick(about->windowHandle(), Qt::LeftButton, {}, QPoint(4, 100));
        QVERIFY(opened.empty());
    }

    // The pointer starts off the link so that the next move is a true entry. Leaving and entering
    // a second time shows that the underline follows the pointer and is not set once for good.
    void theLinkIsUnderlinedWhileTheMouseIsOverIt()
    {
        about->show();
        QVERIFY(QTest::qWaitForWindowExposed(about.get()));
        QTest::mouseMove(about->windowHandle(), QPoint(4, 4));
        QVERIFY(!link()->font().underline());
        QTest::mouseMove(about->windowHandle(), linkCentreInWindow());
        QVERIFY(link()->font().underline());
        QCOMPARE(link()->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseMove(about->windowHandle(), QPoint(4, 100));
        QVERIFY(!link()->font().underline());
        QTest::mouseMove(about->windowHandle(), linkCentreInWindow());
        QVERIFY(link()->font().underline());
    }

    // Expected place per axis: main position + (main size - box size) / 2, and no less than 0. In
    // the first row x is 249 + (491 - 227) / 2 = 381 and y is 172 + 149 / 2 = 246, the half
    // dropped.
    void firstShowingCentresOverTheMainWindow_data()
    {
        QTest::addColumn<QRect>("mainFrame");
        QTest::addColumn<QPoint>("expected");
        // The offscreen platform's frame is 2 pixels on every side: the box's outer size is 227 x 147.
        QTest::newRow("centred") << QRect(249, 172, 491, 296) << QPoint(381, 246);
        QTest::newRow("odd differences, halves cut") << QRect(100, 50, 400, 300) << QPoint(186, 126);
        // (150 - 227) / 2 gives -38, which is raised to 0.
        QTest::newRow("narrowest main window at the left edge") << QRect(0, 100, 150, 170) << QPoint(0, 111);
        // -77 / 2 is cut to -38, so x is 40 - 38 = 2; rounding down would give 1.
        QTest::newRow("negative half cut toward zero") << QRect(40, 100, 150, 170) << QPoint(2, 111);
        // y is -30 + 23 / 2 = -19, raised to 0.
        QTest::newRow("main window above the screen's top") << QRect(300, -30, 491, 170) << QPoint(432, 0);
    }

    void firstShowingCentresOverTheMainWindow()
    {
        QFETCH(QRect, mainFrame);
        QFETCH(QPoint, expected);
        placeMainWindow(mainFrame);
        QRect shownAt;
        // Read inside the modal loop, while the box is still on screen.
        showModalAnd([&] { shownAt = about->frameGeometry(); });
        QCOMPARE(shownAt, QRect(expected, QSize(227, 147)));
    }

    void laterShowingsKeepThePlaceItWasHiddenAt_data()
    {
        QTest::addColumn<bool>("movedByUser");
        QTest::newRow("left where it was") << false;
        QTest::newRow("moved by the user") << true;
    }

    // The first showing centres the box, and the user may then move it. The second must come up
    // where the first was hidden.
    void laterShowingsKeepThePlaceItWasHiddenAt()
    {
        QFETCH(bool, movedByUser);
        placeMainWindow(QRect(249, 172, 491, 296));
        QPoint hiddenAt;
        showModalAnd([&] {
            if (movedByUser)
                about->move(30, 20);
            hiddenAt = about->pos();
            QTest::keyClick(okButton(), Qt::Key_Return);
        });
        // With the main window here the centring sum would give 632, 474, so a box centred afresh
        // could not pass for one that kept its place.
        mainWindow->move(500, 400);
        QPoint shownAgainAt;
        showModalAnd([&] { shownAgainAt = about->pos(); });
        QCOMPARE(shownAgainAt, hiddenAt);
    }
};

} // namespace

TORMEL_UI_TEST(AboutBoxTest)

#include "about_box_test.moc"
