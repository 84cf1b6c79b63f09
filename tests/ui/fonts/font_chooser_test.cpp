/*
 * Checks how a user's choice in the font chooser becomes a font, first through chosenFont and
 * shownSizeTenths, then through FontChooser::execute(). Data tables feed those two functions with
 * fixed pixels-per-inch values, so the rules are tested without a dialog. Two tests install a
 * seam, a callback that receives the font the chooser opens on and answers in the user's place,
 * where an empty answer means Cancel. The other tests open the real dialog with executeWith and
 * work its widgets, found by object name. The seam outlives a single test, so cleanup() empties it
 * before the next one runs.
 */
#include "platform/fonts/box_font.h"
#include "platform/fonts/font_chooser.h"
#include "tests/ui/ui_test.h"

#include "core/settings/font_size.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

namespace tormel {

// Readable failures for QCOMPARE on the chooser's font.
char *toString(const ChooserFont &font)
{
    // QTest releases the returned buffer itself, so it has to come from QTest::toString. The
    // colour is padded to six hex digits, so 0x008000 prints as #008000. The font commands test
    // declares this same function and links to it, so a changed signature has to change in both
    // places.
    return QTest::toString(QStringLiteral("{%1, %2, style %3, %4, charset %5}")
                               .arg(QString::fromStdString(font.face))
                               .arg(font.pixelHeight)
                               .arg(font.style)
                               .arg(font.color.windowText ? QStringLiteral("windowText")
                                                          : QStringLiteral("#%1").arg(font.color.rgb, 6, 16, QLatin1Char('0')))
                               .arg(font.charset));
}

} // namespace tormel

// QFETCH and addColumn store these types in a QVariant, which needs the declaration. The macro has
// to stand at global scope, outside the namespace of the types.
Q_DECLARE_METATYPE(tormel::ChooserFont)
Q_DECLARE_METATYPE(tormel::FontChoice)

namespace {

using tormel::ChooserFont;
using tormel::Color;
using tormel::FontChoice;

// The form's first font: "ＭＳ Ｐゴシック", 9 points at 96 pixels per inch, plain, window text, Shift_JIS.
const ChooserFont formFont;

// The choice of a user who presses OK on the form's font without touching anything.
FontChoice unchanged()
{
    // Fields not set here keep FontChoice's own defaults, which the rows below take as plain, no
    // colour picked and no script picked. Sizes are in tenths of a point: 90 is 9 points, and 90 *
    // 96 / 720 gives the 12 pixels of the form's font.
    FontChoice choice;
    choice.face = formFont.face;
    choice.sizeTenths = 90;
    choice.charset = formFont.charset;
    return choice;
}

// Works on a copy, so the shared formFont stays as it is. The change is a plain function pointer,
// which means the lambdas passed in cannot capture anything.
ChooserFont with(ChooserFont font, void (*change)(ChooserFont &))
{
    change(font);
    return font;
}

FontChoice with(FontChoice choice, void (*change)(FontChoice &))
{
    change(choice);
    return choice;
}

template <typename Widget>
Widget *widget(QDialog &dialog, const char *name)
{
    // Searches the whole tree below the dialog by object name, so renaming a widget in the dialog
    // breaks these tests. A missing widget aborts the run, because a helper that returns a value
    // cannot use QVERIFY and the callers use the pointer unchecked.
    auto *found = dialog.findChild<Widget *>(QLatin1String(name));
    if (!found)
        qFatal("the font chooser has no widget %s", name);
    return found;
}

QString currentText(QListWidget *list)
{
    // A list without a current row gives an empty string, so a lost selection shows up as a failed
    // comparison and not as a crash.
    return list->currentItem() ? list->currentItem()->text() : QString();
}

void selectText(QListWidget *list, const QString &text)
{
    const QList<QListWidgetItem *> items = list->findItems(text, Qt::MatchExactly);
    // A failure here returns from this helper alone; the calling test goes on and fails at its
    // next check.
    QVERIFY2(!items.isEmpty(), qPrintable(text));
    list->setCurrentItem(items.front());
}

// Types into the field as the keyboard does, or as an input method commits what is not Latin-1.
void typeInto(QLineEdit *edit, const QString &text)
{
    edit->clear();
    // toLatin1() replaces characters it cannot hold, so the round trip gives back the same text
    // for Latin-1 alone. QTest::keyClicks cannot type full-width digits such as "１２．５"; these go
    // in as one committed input method event.
    if (text == QString::fromLatin1(text.toLatin1())) {
        QTest::keyClicks(edit, text);
    } else {
        QInputMethodEvent committed;
        committed.setCommitString(text);
        QApplication::sendEvent(edit, &committed);
    }
}

// Picks an entry of a combo box the way the keyboard does, so the box reports it as the user's.
void pickWithKeys(QComboBox *combo, int index)
{
    // findText gives -1 for an entry that is missing. Without this check the second loop would
    // press Up for ever, since the index cannot go below the first entry.
    QVERIFY(index >= 0);
    while (combo->currentIndex() < index)
        QTest::keyClick(combo, Qt::Key_Down);
    while (combo->currentIndex() > index)
        QTest::keyClick(combo, Qt::Key_Up);
}

// Runs the real dialog; work acts on it once it is open. A dialog that work leaves open is cancelled.
bool executeWith(tormel::FontChooser &chooser, const std::function<void(QDialog &)> &work)
{
    // The timer has to be started before execute(), which blocks in the dialog's own event loop,
    // where the timer then fires. Capturing work by reference holds because execute() returns
    // after the lambda has finished. With a seam still installed no dialog would open, so this
    // needs the emptied seam.
    QTimer::singleShot(0, qApp, [&work] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            qFatal("the font chooser did not open modal");
        work(*dialog);
        // Also reached when a check inside work fails, since that returns from work alone. Without
        // the reject, execute() would wait for a user and the test would hang.
        if (dialog->isVisible())
            dialog->reject();
    });
    return chooser.execute();
}

} // namespace

// The _data slots fill the table for the slot of the same name, which then runs once per row. Rows
// give pixel heights as negative numbers and cell heights as positive ones.
class FontChooserTest : public QObject {
    Q_OBJECT

private slots:
    // The dialog's heights below are those of a standard screen, as the offscreen platform has.
    void initTestCase() { QCOMPARE(tormel::screenPixelsPerInch(), 96); }
    // The seam of seamAnswersOnTheChoosersFont refers to locals of that test. Left installed, it
    // would answer the dialog tests through dead references.
    void cleanup() { tormel::setFontChooserSeam(nullptr); }

    void okTakesTheChoiceByTheRules_data()
    {
        // Each row names the font the chooser opens on, the choice confirmed with OK, and the font
        // that must result at 96 pixels per inch.
        QTest::addColumn<ChooserFont>("opensOn");
        QTest::addColumn<FontChoice>("choice");
        QTest::addColumn<ChooserFont>("expected");

        QTest::newRow("unchanged") << formFont << unchanged() << formFont;
        QTest::newRow("weight 500 is bold")
            << formFont << with(unchanged(), [](FontChoice &c) { c.weight = 500; })
            << with(formFont, [](ChooserFont &f) { f.style = tormel::fsBold; });
        // The bold bit the font opened with has to go, because the four effects are taken from the
        // choice and not merged with the old style.
        QTest::newRow("weight 400 is not bold")
            << with(formFont, [](ChooserFont &f) { f.style = tormel::fsBold; }) << unchanged() << formFont;
        // 15 is 1 + 2 + 4 + 8, the bits for bold, italic, underline and strike-out together.
        QTest::newRow("all effects")
            << formFont
            << with(unchanged(), [](FontChoice &c) { c.weight = 900, c.italic = c.underline = c.strikeOut = true; })
            << with(formFont, [](ChooserFont &f) { f.style = 15; });
        // 17 is 16 + 1. Bit 4 stands for none of the four effects, so it is dropped and bold
        // alone, 1, is left.
        QTest::newRow("bits 4 to 7 cleared")
            << with(formFont, [](ChooserFont &f) { f.style = 17; }) << with(unchanged(), [](FontChoice &c) { c.weight = 700; })
            << with(formFont, [](ChooserFont &f) { f.style = tormel::fsBold; });
        // A choice without a picked colour leaves the colour alone, which is how a colour that the
        // user never touched survives OK.
        QTest::newRow("no colour picked keeps an RGB colour")
            << with(formFont, [](ChooserFont &f) { f.color = Color::Rgb(0x800000); }) << unchanged()
            << with(formFont, [](ChooserFont &f) { f.color = Color::Rgb(0x800000); });
        // Black and window text are different values even where they look the same on screen, so
        // picking black has to replace window text.
        QTest::newRow("black picked over window text")
            << formFont << with(unchanged(), [](FontChoice &c) { c.pickedColor = tormel::clBlack; })
            << with(formFont, [](ChooserFont &f) { f.color = tormel::clBlack; });
        QTest::newRow("another script picked")
            << formFont << with(unchanged(), [](FontChoice &c) { c.charset = 0, c.scriptPicked = true; })
            << with(formFont, [](ChooserFont &f) { f.charset = 0; });
        // The charset in the choice differs, but scriptPicked is unset and the face is the same,
        // so the font keeps its Shift_JIS charset.
        QTest::newRow("script shown but not picked, same face")
            << formFont << with(unchanged(), [](FontChoice &c) { c.charset = 0; }) << formFont;
        // The spelling is taken from the choice, yet the face counts as the same one: charset 0 is
        // ignored and the old charset stays.
        QTest::newRow("same face in other letter case")
            << with(formFont, [](ChooserFont &f) { f.face = "FixedSys"; })
            << with(unchanged(), [](FontChoice &c) { c.face = "FIXEDSYS", c.charset = 0; })
            << with(formFont, [](ChooserFont &f) { f.face = "FIXEDSYS"; });
        // Ignoring case has to work for full-width letters as well, so a comparison that folds
        // ASCII alone would fail this row and take charset 0.
        QTest::newRow("full-width face in other letter case")
            << formFont << with(unchanged(), [](FontChoice &c) { c.face = "ｍｓ ｐゴシック", c.charset = 0; })
            << with(formFont, [](ChooserFont &f) { f.face = "ｍｓ ｐゴシック"; });
        // With a new face the old charset says nothing about it, so the one shown is taken even
        // though the user did not pick it.
        QTest::newRow("another face takes the script shown")
            << with(formFont, [](ChooserFont &f) { f.charset = 1; })
            << with(unchanged(), [](FontChoice &c) { c.face = "DejaVu Sans", c.charset = 0; })
            << with(formFont, [](ChooserFont &f) { f.face = "DejaVu Sans", f.charset = 0; });
        // 140 * 96 / 720 is 18.67, rounded to 19 pixels.
        QTest::newRow("14 points") << formFont << with(unchanged(), [](FontChoice &c) { c.sizeTenths = 140; })
                                   << with(formFont, [](ChooserFont &f) { f.pixelHeight = -19; });
        QTest::newRow("10.5 points") << formFont << with(unchanged(), [](FontChoice &c) { c.sizeTenths = 105; })
                                     << with(formFont, [](ChooserFont &f) { f.pixelHeight = -14; });
        // Opens on a positive height but confirms 9 points, so the result is the negative height
        // -12 of the form's font.
        QTest::newRow("opened on a cell height")
            << with(formFont, [](ChooserFont &f) { f.pixelHeight = 19; }) << unchanged() << formFont;
    }

    void okTakesTheChoiceByTheRules()
    {
        QFETCH(ChooserFont, opensOn);
        QFETCH(FontChoice, choice);
        QFETCH(ChooserFont, expected);
        QCOMPARE(tormel::chosenFont(opensOn, choice, 96), expected);
    }

    void sizeInPointsFollowsThePixelsPerInch_data()
    {
        QTest::addColumn<int>("sizeTenths");
        QTest::addColumn<int>("pixelsPerInch");
        QTest::addColumn<int>("pixelHeight");
        QTest::newRow("9 pt at 96") << 90 << 96 << -12;
        QTest::newRow("11 pt at 96") << 110 << 96 << -15;
        QTest::newRow("9 pt at 120") << 90 << 120 << -15;
        // 105 * 120 / 720 is exactly 17.5, the case that tells rounding away from zero (-18) from
        // truncation (-17).
        QTest::newRow("10.5 pt at 120, half away from zero") << 105 << 120 << -18;
        QTest::newRow("1638 pt at 144") << 16380 << 144 << -3276;
    }

    void sizeInPointsFollowsThePixelsPerInch()
    {
        QFETCH(int, sizeTenths);
        QFETCH(int, pixelsPerInch);
        QFETCH(int, pixelHeight);
        FontChoice choice = unchanged();
        choice.sizeTenths = sizeTenths;
        QCOMPARE(tormel::chosenFont(formFont, choice, pixelsPerInch).pixelHeight, pixelHeight);
    }

    void sizeShownForAPixelHeight_data()
    {
        QTest::addColumn<int>("pixelHeight");
        QTest::addColumn<int>("pixelsPerInch");
        QTest::addColumn<int>("shownTenths");
        QTest::newRow("-12 at 96: 9") << -12 << 96 << 90;
        // 19 pixels are 14.25 points, but a whole size is preferred when it leads back to the same
        // height: 14 points are 18.67 pixels, which round to 19.
        QTest::newRow("-19 at 96: 14, not 14.3") << -19 << 96 << 140;
        // No whole size gives 14 pixels here, since 10 points round to 13 and 11 points to 15. The
        // tenths are therefore shown.
        QTest::newRow("-14 at 96: 10.5") << -14 << 96 << 105;
        QTest::newRow("-14 at 120: 8.4") << -14 << 120 << 84;
        QTest::newRow("cell height 19 at 96: 14") << 19 << 96 << 140;
        QTest::newRow("the face's default height: none") << 0 << 96 << 0;
        // 2 * 72 / 192 is 0.75 points. A result of 0 means that no size is shown.
        QTest::newRow("under a point: none") << -2 << 192 << 0;
        // 2185 * 72 / 96 is 1638.75, just over the limit of 1638 points that the next row reaches
        // exactly.
        QTest::newRow("beyond the largest size: none") << -2185 << 96 << 0;
        QTest::newRow("largest size") << -2184 << 96 << 16380;
    }

    void sizeShownForAPixelHeight()
    {
        QFETCH(int, pixelHeight);
        QFETCH(int, pixelsPerInch);
        QFETCH(int, shownTenths);
        QCOMPARE(tormel::shownSizeTenths(pixelHeight, pixelsPerInch), shownTenths);
    }

    // Confirming the size the chooser shows gives back the height it opened on, from 1 point up.
    void shownSizeGivesBackTheHeight_data()
    {
        QTest::addColumn<int>("pixelsPerInch");
        for (const int ppi : {72, 96, 120, 144, 192})
            QTest::addRow("%d ppi", ppi) << ppi;
    }

    void shownSizeGivesBackTheHeight()
    {
        QFETCH(int, pixelsPerInch);
        // Heights are negative, so counting down makes the font larger. The loop starts at the
        // height of 1 point, as smaller heights have no size to show; at 192 pixels per inch that
        // is -3.
        for (std::int32_t height = tormel::pixelHeightFromSize(1, pixelsPerInch); height >= -500; --height) {
            FontChoice choice = unchanged();
            choice.sizeTenths = tormel::shownSizeTenths(height, pixelsPerInch);
            QCOMPARE(tormel::chosenFont(formFont, choice, pixelsPerInch).pixelHeight, height);
        }
    }

    void seamAnswersOnTheChoosersFont()
    {
        tormel::FontChooser chooser(nullptr);
        // A stray bit 4 shows that the seam receives the font as it stands, before the rules clean
        // the style.
        chooser.font().style = 17;
        std::optional<ChooserFont> openedOn;
        const FontChoice choice = with(unchanged(), [](FontChoice &c) { c.face = "IPAPMincho", c.weight = 500; });
        // The lambda stores into openedOn by reference, so the font can be checked after execute()
        // returns.
        tormel::setFontChooserSeam([&](const ChooserFont &font) {
            openedOn = font;
            return std::optional(choice);
        });

        QVERIFY(chooser.execute());
        QCOMPARE(openedOn, std::optional(with(formFont, [](ChooserFont &f) { f.style = 17; })));
        // Ties execute() to chosenFont: whatever the rules give for this choice at the screen's
        // resolution must end up in the chooser.
        QCOMPARE(chooser.font(), tormel::chosenFont(*openedOn, choice, tormel::screenPixelsPerInch()));
    }

    void cancelLeavesTheFontUntouched()
    {
        tormel::FontChooser chooser(nullptr);
        // The values are ones that OK would alter, such as the high style bits in 0xF3 and the
        // positive height. A cancel that still ran the rules would therefore be noticed.
        const ChooserFont before = with(formFont, [](ChooserFont &f) {
            f.face = "FixedSys", f.pixelHeight = 19, f.style = 0xF3, f.color = Color::Rgb(0x123456), f.charset = 0;
        });
        chooser.font() = before;
        tormel::setFontChooserSeam([](const ChooserFont &) { return std::optional<FontChoice>(); });

        QVERIFY(!chooser.execute());
        QCOMPARE(chooser.font(), before);
    }

    void dialogOpensOnTheFontAndGivesBackTheChoice()
    {
        tormel::FontChooser chooser(nullptr);
        // -16 pixels at 96 pixels per inch are 12 points, the size that both the field and the
        // list must show.
        const ChooserFont opensOn = with(formFont, [](ChooserFont &f) {
            f.face = "ＭＳ Ｐ明朝", f.pixelHeight = -16;
            f.style = tormel::fsBold | tormel::fsItalic | tormel::fsUnderline, f.color = Color::Rgb(0x800000);
        });
        chooser.font() = opensOn;

        const bool ok = executeWith(chooser, [](QDialog &dialog) {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("フォント"));
            QCOMPARE(dialog.windowModality(), Qt::ApplicationModal);
            QCOMPARE(currentText(widget<QListWidget>(dialog, "faces")), QStringLiteral("ＭＳ Ｐ明朝"));
            QCOMPARE(currentText(widget<QListWidget>(dialog, "styles")), QStringLiteral("太字 斜体"));
            QCOMPARE(widget<QLineEdit>(dialog, "sizeEdit")->text(), QStringLiteral("12"));
            QCOMPARE(currentText(widget<QListWidget>(dialog, "sizes")), QStringLiteral("12"));
            QVERIFY(widget<QCheckBox>(dialog, "underline")->isChecked());
            QVERIFY(!widget<QCheckBox>(dialog, "strikeOut")->isChecked());
            QCOMPARE(widget<QComboBox>(dialog, "colors")->currentText(), QStringLiteral("栗色"));
            QCOMPARE(widget<QComboBox>(dialog, "scripts")->currentText(), QStringLiteral("日本語"));
            QCOMPARE(widget<QLabel>(dialog, "sample")->text(), QStringLiteral("Aaあぁアァ亜宇"));
            QVERIFY(widget<QLabel>(dialog, "sample")->font().bold());

            // Saves a picture if the variable names a folder. The folder must exist, or save()
            // fails and the test with it.
            if (const QString folder = qEnvironmentVariable("TORMEL_SCREENSHOT_DIR"); !folder.isEmpty())
                QVERIFY(dialog.grab().save(folder + QStringLiteral("/font-chooser.png")));

            // Picking the plain style takes bold and italic away together; underline and
            // strike-out have check boxes of their own.
            selectText(widget<QListWidget>(dialog, "styles"), QStringLiteral("標準"));
            typeInto(widget<QLineEdit>(dialog, "sizeEdit"), QStringLiteral("20"));
            // Typing in the field has to move the selection in the list of sizes too.
            QCOMPARE(currentText(widget<QListWidget>(dialog, "sizes")), QStringLiteral("20"));
            widget<QCheckBox>(dialog, "strikeOut")->click();
            widget<QCheckBox>(dialog, "underline")->click();
            auto *colors = widget<QComboBox>(dialog, "colors");
            // Real key presses are used because setting the index from code would not count as a
            // pick, and an unpicked script is ignored while the face stays the same.
            pickWithKeys(colors, colors->findText(QStringLiteral("緑")));
            auto *scripts = widget<QComboBox>(dialog, "scripts");
            pickWithKeys(scripts, scripts->findText(QStringLiteral("欧文")));
            widget<QDialogButtonBox>(dialog, "buttons")->button(QDialogButtonBox::Ok)->click();
        });

        QVERIFY(ok);
        // 20 points are 26.67 pixels, rounded to 27. Strike-out was switched on, underline off,
        // and the last 0 is the charset of the script picked above.
        QCOMPARE(chooser.font(), (ChooserFont{"ＭＳ Ｐ明朝", -27, tormel::fsStrikeOut, Color::Rgb(0x008000), 0}));
    }

    // A screen reader names every list, field and the sample, not just the captioned ones.
    void everyControlHasAName()
    {
        tormel::FontChooser chooser(nullptr);
        chooser.font() = formFont;
        // The result is not needed: the lambda leaves the dialog open and executeWith cancels it.
        executeWith(chooser, [](QDialog &dialog) {
            for (const char *name : {"faces", "styles", "sizeEdit", "sizes", "colors", "scripts", "sample"}) {
                QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget<QWidget>(dialog, name));
                QVERIFY2(accessible && !accessible->text(QAccessible::Name).isEmpty(), name);
            }
        });
    }

    // The program's own name in other letter case, a cell height, stray style bits, the window-text
    // colour and a script no face offers: OK without touching anything keeps all but the bits.
    void dialogConfirmedUnchangedKeepsWhatItOpenedOn()
    {
        tormel::FontChooser chooser(nullptr);
        chooser.font() = with(formFont, [](ChooserFont &f) {
            f.face = "fixedsys", f.pixelHeight = 19, f.style = 17, f.charset = 1;
        });

        const bool ok = executeWith(chooser, [](QDialog &dialog) {
            QCOMPARE(currentText(widget<QListWidget>(dialog, "faces")), QStringLiteral("FixedSys"));
            QCOMPARE(currentText(widget<QListWidget>(dialog, "styles")), QStringLiteral("太字"));
            QCOMPARE(widget<QLineEdit>(dialog, "sizeEdit")->text(), QStringLiteral("14"));
            QCOMPARE(widget<QComboBox>(dialog, "colors")->currentText(), QStringLiteral("自動"));
            widget<QDialogButtonBox>(dialog, "buttons")->button(QDialogButtonBox::Ok)->click();
        });

        QVERIFY(ok);
        // The face comes back in the list's spelling, and the cell height 19 returns as -19 by way
        // of the 14 points shown. Charset 1 stays because the face is the same apart from letter
        // case and no script was picked.
        QCOMPARE(chooser.font(), (ChooserFont{"FixedSys", -19, tormel::fsBold, tormel::clWindowText, 1}));
    }

    // A face that lacks the script it opened with shows one it has, and OK takes that one.
    void dialogOnAnotherFaceTakesTheScriptItShows()
    {
        const QStringList families = QFontDatabase::families();
        const auto latinOnly = std::find_if(families.begin(), families.end(), [](const QString &family) {
            const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(family);
            // Qt adds the foundry in brackets when several foundries offer a family, and such a
            // name would not come back as a plain face name.
            return !family.contains(QLatin1Char('[')) && systems.contains(QFontDatabase::Latin) &&
                   !systems.contains(QFontDatabase::Japanese);
        });
        if (latinOnly == families.end())
            QSKIP("no face on this screen lacks Japanese");
        tormel::FontChooser chooser(nullptr);

        const bool ok = executeWith(chooser, [&](QDialog &dialog) {
            // The chooser starts on the form's font with its Shift_JIS charset, which this face
            // cannot offer. The script box therefore has to move to the Latin entry on its own.
            selectText(widget<QListWidget>(dialog, "faces"), *latinOnly);
            QCOMPARE(widget<QComboBox>(dialog, "scripts")->currentText(), QStringLiteral("欧文"));
            widget<QDialogButtonBox>(dialog, "buttons")->button(QDialogButtonBox::Ok)->click();
        });

        QVERIFY(ok);
        QCOMPARE(chooser.font().face, latinOnly->toStdString());
        QCOMPARE(chooser.font().charset, 0);
    }

    void dialogTakesOnlySizesItCanUse_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("pixelHeight"); // 0: refused
        QTest::newRow("whole") << QStringLiteral("8") << -11;
        QTest::newRow("tenths") << QStringLiteral("10.5") << -14;
        // Goes in through the input method branch of typeInto. 12.5 points are 16.67 pixels,
        // rounded to 17.
        QTest::newRow("full-width digits and blanks") << QStringLiteral(" １２．５ ") << -17;
        QTest::newRow("largest") << QStringLiteral("1638") << -2184;
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("letters") << QStringLiteral("abc") << 0;
        QTest::newRow("number and unit") << QStringLiteral("12pt") << 0;
        // Sizes are held in tenths of a point, so a second decimal is refused rather than rounded.
        QTest::newRow("hundredths") << QStringLiteral("10.25") << 0;
        QTest::newRow("negative") << QStringLiteral("-9") << 0;
        QTest::newRow("zero") << QStringLiteral("0") << 0;
        QTest::newRow("too large") << QStringLiteral("1639") << 0;
    }

    void dialogTakesOnlySizesItCanUse()
    {
        QFETCH(QString, typed);
        QFETCH(int, pixelHeight);
        tormel::FontChooser chooser(nullptr);

        const bool ok = executeWith(chooser, [&](QDialog &dialog) {
            typeInto(widget<QLineEdit>(dialog, "sizeEdit"), typed);
            QPushButton *okButton = widget<QDialogButtonBox>(dialog, "buttons")->button(QDialogButtonBox::Ok);
            // An unusable size has to disable OK. The click below then does nothing, and
            // executeWith cancels the dialog.
            QCOMPARE(okButton->isEnabled(), pixelHeight != 0);
            okButton->click();
        });

        QCOMPARE(ok, pixelHeight != 0);
        // After a refusal the chooser must still hold the height it started with.
        QCOMPARE(chooser.font().pixelHeight, ok ? pixelHeight : formFont.pixelHeight);
    }
};

TORMEL_UI_TEST(FontChooserTest)

#include "font_chooser_test.moc"
