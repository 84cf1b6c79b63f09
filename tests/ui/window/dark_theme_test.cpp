/*
 * Draws the text box and the About box under a dark palette and checks that their text stands out
 * from the background. Contrast is measured on grabbed pixels, so a test has to show its widget
 * and wait for it to be exposed first. The application palette is shared state: it is saved and
 * made dark before the first test and put back after the last. One test switches it for its light
 * rows and then returns it to dark.
 */
#include "core/colours/contrast_ratio.h"
#include "forms/Unit2.h"
#include "platform/boxes/text_box.h"
#include "tests/ui/ui_test.h"

#include <QApplication>
#include <QLabel>

using namespace tormel;

namespace {

// The mask drops the alpha byte, which QColor::rgb() fills with 0xFF: 0xFF353535 becomes 0x353535.
std::uint32_t rgbOf(const QColor &colour)
{
    return std::uint32_t(colour.rgb()) & 0xFFFFFFu;
}

// The strongest contrast any drawn pixel has against the background: antialiasing only
// blends the text's own colour towards the background.
double drawnContrast(QWidget &widget, const QColor &background)
{
    const QImage drawn = widget.grab().toImage();
    // A picture in which no pixel differs from the background stays at this lowest ratio and fails
    // the callers' checks.
    double strongest = 1.0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x)
            strongest = std::max(strongest, contrastRatio(rgbOf(drawn.pixelColor(x, y)), rgbOf(background)));
    }
    return strongest;
}

QPalette darkPalette()
{
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x353535));
    dark.setColor(QPalette::WindowText, QColor(0xE0E0E0));
    dark.setColor(QPalette::Base, QColor(0x2A2A2A));
    dark.setColor(QPalette::Text, QColor(0xE0E0E0));
    dark.setColor(QPalette::Button, QColor(0x353535));
    dark.setColor(QPalette::ButtonText, QColor(0xE0E0E0));
    dark.setColor(QPalette::Link, QColor(0x5DADEC));
    return dark;
}

} // namespace

class DarkThemeTest : public QObject {
    Q_OBJECT

    QPalette desktop;

private slots:
    void initTestCase()
    {
        // Read before the dark palette replaces it; the light rows and the final restore both need
        // it.
        desktop = QApplication::palette();
        QApplication::setPalette(darkPalette());
    }

    // Test classes in one run share a single QApplication, so a palette left dark would reach the
    // next class.
    void cleanupTestCase() { QApplication::setPalette(desktop); }

    void boxTextStaysReadable_data()
    {
        QTest::addColumn<quint32>("chosen"); // 0xRRGGBB; none: the window-text colour
        QTest::addColumn<bool>("drawnAsChosen");
        QTest::addRow("black, as the font reset gives") << quint32(0x000000) << false;
        QTest::addRow("a dark grey") << quint32(0x303030) << false;
        QTest::addRow("a readable yellow stays") << quint32(0xFFFF00) << true;
        // Above 0xFFFFFF, so it cannot be a real colour; the test turns it into clWindowText.
        QTest::addRow("the window-text colour") << quint32(0xFFFFFFFF) << true;
    }

    void boxTextStaysReadable()
    {
        QFETCH(quint32, chosen);
        QFETCH(bool, drawnAsChosen);
        const Color colour = chosen > 0xFFFFFF ? clWindowText : Color::Rgb(chosen);
        TextBox box;
        box.resize(320, 90);
        box.setBoxFont({"FixedSys", -19, 0, colour});
        box.replaceAllBytes("ABC 日本語 ■■■");
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));

        QCOMPARE(box.boxFont().color, colour); // only the drawing changes
        const QColor base = box.palette().color(QPalette::Base);
        // Only the viewport is grabbed, which leaves the frame and scroll bars out of the
        // measurement.
        const double contrast = drawnContrast(*box.viewport(), base);
        QVERIFY2(contrast >= leastReadableContrast, qPrintable(QStringLiteral("contrast %1").arg(contrast)));
        const long fore = box.SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, QsciScintillaBase::STYLE_DEFAULT);
        // Scintilla keeps red in the lowest byte: yellow comes back as 0x00FFFF and is taken apart
        // into 255, 255, 0.
        const QColor drawn(int(fore & 0xFF), int((fore >> 8) & 0xFF), int((fore >> 16) & 0xFF));
        // A colour too close to the background is expected to give way to the palette's Text;
        // otherwise the window-text colour follows the palette and a fixed one is drawn unchanged.
        const QColor expected = !drawnAsChosen         ? box.palette().color(QPalette::Text)
                                : colour.windowText ? box.palette().color(QPalette::WindowText)
                                                    : QColor(QRgb(chosen));
        QCOMPARE(drawn, expected);
    }

    void theAboutBoxLinkTakesThePalettesLinkColour()
    {
        TfrmAbout about;
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        auto *link = about.findChild<QLabel *>(QStringLiteral("Label4"));
        QCOMPARE(link->palette().color(QPalette::WindowText), darkPalette().color(QPalette::Link));
        const double contrast = drawnContrast(*link, about.palette().color(QPalette::Window));
        QVERIFY2(contrast >= leastReadableContrast, qPrintable(QStringLiteral("contrast %1").arg(contrast)));
    }

    void theAboutBoxsOwnColoursReadWellOnLightAndDark_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("label");
        for (const bool dark : {false, true}) {
            for (const char *label : {"Label5", "Label4"})
                QTest::addRow("%s %s", dark ? "dark" : "light", label) << dark << QString::fromLatin1(label);
        }
    }

    // The red warning and the link, drawn by the program in colours of its own choosing.
    void theAboutBoxsOwnColoursReadWellOnLightAndDark()
    {
        QFETCH(bool, dark);
        QFETCH(QString, label);
        // Set before the About box is built, so that it starts out with the palette under test.
        QApplication::setPalette(dark ? darkPalette() : desktop);
        TfrmAbout about;
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        const double contrast = drawnContrast(*about.findChild<QLabel *>(label), about.palette().color(QPalette::Window));
        // Put back after measuring, as the change reaches the open About box too, but before the
        // contrast check: a failing QVERIFY2 returns at once and would leave the light palette to
        // later tests.
        QApplication::setPalette(darkPalette());
        QVERIFY2(contrast >= readableTextContrast, qPrintable(QStringLiteral("contrast %1").arg(contrast)));
    }
};

TORMEL_UI_TEST(DarkThemeTest)
#include "dark_theme_test.moc"
