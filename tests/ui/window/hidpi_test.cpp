#include "forms/Unit2.h"
#include "tests/ui/ui_test.h"

#include <QLabel>

// Run with QT_SCALE_FACTOR=2 (its ctest entry sets it).
class HiDpiTest : public QObject {
    Q_OBJECT

private slots:
    // A 32-pixel picture blown up to 64 is blurred: the icon is drawn at 64 instead.
    void theAboutBoxIconIsDrawnAtTheScreensPixelRatio()
    {
        TfrmAbout about;
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        if (about.devicePixelRatioF() != 2.0)
            QSKIP("needs a screen at twice the pixels (QT_SCALE_FACTOR=2)");
        const QPixmap icon = about.findChild<QLabel *>(QStringLiteral("Image1"))->pixmap();
        QCOMPARE(icon.devicePixelRatio(), 2.0);
        QCOMPARE(icon.size(), QSize(64, 64));
    }
};

TORMEL_UI_TEST(HiDpiTest)
#include "hidpi_test.moc"
