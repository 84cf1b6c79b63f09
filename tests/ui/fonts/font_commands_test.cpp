/*
 * Checks the font commands of the main window, from the menu item through the chooser to the text
 * box, the settings file and the Scintilla style on screen. The chooser's seam stands in for the
 * dialog: run() queues an answer, triggers an item, and the seam records the font it was opened on
 * before giving that answer. The chooser keeps its font from one command to the next, so several
 * tests run a second command just to see what the first one left there. Settings have to be
 * written before the fixture opens the window, and the section tests read them back after it
 * closes.
 */
#include "tests/ui/ui_test.h"
#include "tests/ui/window_fixture.h"

#include "platform/fonts/font_chooser.h"

#include <QClipboard>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>

#include <deque>
#include <optional>
#include <vector>

using namespace tormel;
using namespace tormel::uitest;

namespace tormel {

// Readable failures for QCOMPARE on fonts.
char *toString(const BoxFont &font)
{
    // Has no charset to print, unlike the chooser's font: a box does not store one, so the charset
    // lives in the chooser alone.
    return QTest::toString(QStringLiteral("{%1, %2, style %3, %4}")
                               .arg(QString::fromStdString(font.name))
                               .arg(font.pixelHeight)
                               .arg(font.style)
                               .arg(font.color.windowText ? QStringLiteral("windowText")
                                                          : QStringLiteral("#%1").arg(font.color.rgb, 6, 16, QLatin1Char('0'))));
}

// Defined with the chooser's own tests.
char *toString(const ChooserFont &font);

} // namespace tormel

namespace {

// Number of the Scintilla indicator that strikeOutCover reads. In the mask from
// SCI_INDICATORALLONFOR it is bit 8, value 256.
constexpr int strikeOutIndicator = 8;
const Color red = Color::Rgb(0xFF0000);

// What a user who presses OK without touching anything leaves in the chooser.
FontChoice unchanged(const ChooserFont &opensOn)
{
    // Mirrors what the dialog would show for the font. The colour and the script flag stay unset,
    // so the chooser keeps its own, and style bits above the four effects are lost: 17 comes back
    // as 1. A height of -19 gives 140 tenths.
    FontChoice choice;
    choice.face = opensOn.face;
    choice.sizeTenths = shownSizeTenths(opensOn.pixelHeight, screenPixelsPerInch());
    choice.weight = (opensOn.style & fsBold) ? 700 : 400;
    choice.italic = opensOn.style & fsItalic;
    choice.underline = opensOn.style & fsUnderline;
    choice.strikeOut = opensOn.style & fsStrikeOut;
    choice.charset = opensOn.charset;
    return choice;
}

using Answer = std::function<std::optional<FontChoice>(const ChooserFont &opensOn)>;

// An empty optional is the seam's way of saying that the user cancelled.
const Answer cancel = [](const ChooserFont &) { return std::optional<FontChoice>(); };
const Answer okUnchanged = [](const ChooserFont &opensOn) { return std::optional<FontChoice>(unchanged(opensOn)); };

Answer okWith(std::function<void(FontChoice &)> change)
{
    // The change is captured by value because the answer waits in a queue and runs after okWith
    // has returned. It is applied on top of unchanged(), so a test names just the fields it cares
    // about.
    return [change](const ChooserFont &opensOn) {
        FontChoice choice = unchanged(opensOn);
        change(choice);
        return std::optional<FontChoice>(choice);
    };
}

// A settings file whose fonts differ from every default: the input box in Mincho at 20 points,
// bold italic, the memory box in P Gothic at 12 points, underlined.
const std::string storedFonts = "[Font1]\r\nName=ＭＳ 明朝\r\nSize=20\r\nStyle=3\r\n\r\n"
                                "[Font2]\r\nName=ＭＳ Ｐゴシック\r\nSize=12\r\nStyle=4\r\n";
// 20 points are 26.67 pixels at 96 pixels per inch, rounded to 27, and style 3 is bold (1) plus
// italic (2). The file has no colour, so the box falls back to window text.
const BoxFont storedInputFont{"ＭＳ 明朝", -27, fsBold | fsItalic, clWindowText};
const BoxFont storedMemoryFont{"ＭＳ Ｐゴシック", -16, fsUnderline, clWindowText};
// 14 points in real black, whereas an untouched box has the same face and size in window text. The
// colour is what tells a reset box from a new one.
const BoxFont resetFont{"FixedSys", -19, 0, clBlack};

long styleValue(TextBox &box, int message)
{
    // Reads STYLE_DEFAULT, so message has to be one of the SCI_STYLEGET calls that take a style
    // number.
    return box.SendScintilla(message, long(QsciScintillaBase::STYLE_DEFAULT));
}

QByteArray styleFace(TextBox &box)
{
    // Scintilla writes the name with a closing zero and does not ask for the buffer's size, so the
    // name has to fit in 256 bytes. The rest is cut off at the first zero.
    QByteArray face(256, '\0');
    box.SendScintilla(QsciScintillaBase::SCI_STYLEGETFONT, long(QsciScintillaBase::STYLE_DEFAULT), face.data());
    return face.left(face.indexOf('\0'));
}

long bgr(const QColor &colour)
{
    // Scintilla keeps red in the lowest byte, so the red written 0xFF0000 elsewhere is read back
    // as 0x0000FF.
    return colour.red() | (colour.green() << 8) | (colour.blue() << 16);
}

// One mark per byte of the box's text: '-' where the strike-out line covers it, '.' where not.
QByteArray strikeOutCover(TextBox &box)
{
    QByteArray cover;
    // Positions count bytes and not characters, so a Japanese character gives several marks. The
    // expected strings below are built from byteLength() for the same reason.
    for (long position = 0; position < long(box.byteLength()); ++position) {
        const long value = box.SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, strikeOutIndicator, position);
        const long all = box.SendScintilla(QsciScintillaBase::SCI_INDICATORALLONFOR, static_cast<unsigned long>(position));
        // Both readings have to agree: the indicator has value 1 at this byte, and its bit is set
        // in the mask of indicators that are on there.
        cover += value == 1 && (all & (1L << strikeOutIndicator)) ? '-' : '.';
    }
    return cover;
}

QByteArray allStruckOut(TextBox &box)
{
    // For an empty box this is an empty string and matches whatever the indicator does, so the
    // tests put text in the box before they compare.
    return QByteArray(box.byteLength(), '-');
}

QByteArray noneStruckOut(TextBox &box)
{
    return QByteArray(box.byteLength(), '.');
}

} // namespace

// One fixture and one window serve one test. Tests index opened by the order of their run() calls,
// so an added command shifts the numbers after it.
class FontCommandsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<WindowFixture> fixture;
    // Answers still to be given, oldest first. The seam takes one each time the chooser opens.
    std::deque<Answer> answers;
    // Fonts the chooser was opened on, in order, whether the answer was OK or Cancel.
    std::vector<ChooserFont> opened;

    void run(const char *item, Answer answer)
    {
        // The answer has to be queued before the trigger, because the chooser asks for it while
        // trigger() is still running.
        answers.push_back(std::move(answer));
        fixture->item(item).trigger();
        // An answer left over means the command did not open the chooser. The check ends this
        // helper alone, not the calling test.
        QVERIFY(answers.empty());
    }

    BoxFont fontOf(bool memory) const { return memory ? fixture->memory().boxFont() : fixture->input().boxFont(); }

    // The lines of one section of the settings file, without line breaks or blank lines.
    QStringList section(const QString &name) const
    {
        // The file has CRLF line ends, so each line still carries a carriage return after the
        // split, which is removed below.
        const QStringList lines = QString::fromStdString(fixture->readFile("tormel.ini")).split(QLatin1Char('\n'));
        QStringList found;
        bool inSection = false;
        for (QString line : lines) {
            line.remove(QLatin1Char('\r'));
            // A header is compared as a whole line, so Font1 does not match a longer name, and the
            // next header ends the section. The keys keep their order from the file, which
            // resetInputFontIsWrittenAtClose relies on.
            if (line.startsWith(QLatin1Char('[')))
                inSection = line == QLatin1Char('[') + name + QLatin1Char(']');
            else if (inSection && !line.isEmpty())
                found << line;
        }
        return found;
    }

private slots:
    void initTestCase()
    {
        // The sizes and pixel heights below are those of a standard screen.
        QCOMPARE(screenPixelsPerInch(), 96);
    }

    void init()
    {
        // The window is not opened yet, so a test can still write tormel.ini first and have it
        // read on opening.
        fixture = std::make_unique<WindowFixture>();
        fixture->writeFile("tormel.tmt", "");
        answers.clear();
        opened.clear();
        setFontChooserSeam([this](const ChooserFont &opensOn) {
            opened.push_back(opensOn);
            // A chooser nobody expected is cancelled, yet still recorded in opened. The seam
            // therefore never waits for a user.
            if (answers.empty())
                return std::optional<FontChoice>();
            // Copied before pop_front(), which destroys the element that front() refers to.
            const Answer answer = answers.front();
            answers.pop_front();
            return answer(opensOn);
        });
    }

    void cleanup()
    {
        // The window goes first, while the seam can still answer it. The seam is emptied next, as
        // it points into this object.
        fixture.reset();
        setFontChooserSeam({});
    }

    void firstBothBoxesChoiceOpensOnTheFormFont()
    {
        fixture->open();
        run("D2", okUnchanged);

        QCOMPARE(opened.size(), std::size_t(1));
        // The boxes start on FixedSys, but the command for both boxes opens on the font the
        // chooser holds, which at first is the form's font.
        QCOMPARE(opened[0], (ChooserFont{"ＭＳ Ｐゴシック", -12, 0, clWindowText, SHIFTJIS_CHARSET}));
        const BoxFont formFont{"ＭＳ Ｐゴシック", -12, 0, clWindowText};
        for (const bool memory : {false, true}) {
            QCOMPARE(fontOf(memory), formFont);
            TextBox &box = memory ? fixture->memory() : fixture->input();
            // The box keeps the name from the settings, while Scintilla is given the installed
            // face that stands in for it.
            QCOMPARE(styleFace(box), QByteArray("IPAPGothic"));
            // Scintilla counts fractional sizes in hundredths of a point, so 900 is 9 points.
            QCOMPARE(styleValue(box, QsciScintillaBase::SCI_STYLEGETSIZEFRACTIONAL), 900L);
            QCOMPARE(styleValue(box, QsciScintillaBase::SCI_STYLEGETBOLD), 0L);
            QCOMPARE(styleValue(box, QsciScintillaBase::SCI_STYLEGETFORE), bgr(box.palette().color(QPalette::WindowText)));
        }
    }

    void cancelledBoxChoiceLeavesItsFontInTheChooser_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("memory");
        QTest::newRow("I1") << QStringLiteral("I1") << false;
        QTest::newRow("M1") << QStringLiteral("M1") << true;
    }

    void cancelledBoxChoiceLeavesItsFontInTheChooser()
    {
        QFETCH(QString, item);
        QFETCH(bool, memory);
        fixture->writeFile("tormel.ini", storedFonts);
        fixture->open();
        const BoxFont stored = memory ? storedMemoryFont : storedInputFont;

        run(item.toLatin1().constData(), cancel);
        // Cancel must leave both boxes as the file had them, although the chooser has already
        // taken over one box's font.
        QCOMPARE(fixture->input().boxFont(), storedInputFont);
        QCOMPARE(fixture->memory().boxFont(), storedMemoryFont);
        run("D2", okUnchanged);

        // The second opening shows the font of the cancelled box, as loading it into the chooser
        // is not undone. The charset does not come from the box; it is still the chooser's first
        // one.
        const ChooserFont expected{stored.name, stored.pixelHeight, stored.style, clWindowText, SHIFTJIS_CHARSET};
        QCOMPARE(opened.at(0), expected);
        QCOMPARE(opened.at(1), expected);
        QCOMPARE(fixture->input().boxFont(), stored);
        QCOMPARE(fixture->memory().boxFont(), stored);
    }

    void sizeReachesTheBoxAsWholePoints_data()
    {
        QTest::addColumn<int>("tenths");
        // The columns follow one size through three places: chosenHeight stays in the chooser,
        // pixelHeight reaches the box, and points goes to the file.
        QTest::addColumn<int>("chosenHeight");
        QTest::addColumn<int>("pixelHeight");
        QTest::addColumn<int>("points");
        // 10.5 points are exactly 14 pixels, which the chooser keeps. The box takes whole points,
        // so it gets 11 points, or 14.67 pixels, rounded to 15.
        QTest::newRow("14 pixels, 10.5 points") << 105 << -14 << -15 << 11;
        // 7.5 points are 10 pixels in the chooser. Rounded up to 8 points they are 10.67 pixels,
        // so the box gets 11.
        QTest::newRow("10 pixels, 7.5 points") << 75 << -10 << -11 << 8;
        QTest::newRow("9 points") << 90 << -12 << -12 << 9;
        QTest::newRow("14 points") << 140 << -19 << -19 << 14;
    }

    void sizeReachesTheBoxAsWholePoints()
    {
        QFETCH(int, tenths);
        QFETCH(int, chosenHeight);
        QFETCH(int, pixelHeight);
        QFETCH(int, points);
        TfrmMain &window = fixture->open();
        run("I1", okWith([tenths](FontChoice &c) { c.sizeTenths = tenths; }));

        QCOMPARE(fixture->input().boxFont().pixelHeight, pixelHeight);
        // The chooser keeps the height chosen, not the box's.
        run("D2", cancel);
        // The second opening was cancelled; it serves to look at the height the chooser still
        // holds.
        QCOMPARE(opened.at(1).pixelHeight, chosenHeight);
        QVERIFY(window.close());
        QVERIFY(section(QStringLiteral("Font1")).contains(QStringLiteral("Size=%1").arg(points)));
    }

    void styleByteIsRebuiltOnlyOnOk_data()
    {
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<int>("style");
        QTest::newRow("confirmed unchanged") << true << 1;
        QTest::newRow("cancelled") << false << 17;
    }

    void styleByteIsRebuiltOnlyOnOk()
    {
        QFETCH(bool, confirmed);
        QFETCH(int, style);
        // 17 is bold plus the unused bit 4. The byte reaches the chooser whole; confirming
        // rebuilds it from the four effects and gives 1, while cancelling leaves 17 to be written
        // back at close.
        fixture->writeFile("tormel.ini", "[Font1]\r\nName=FixedSys\r\nSize=14\r\nStyle=17\r\n");
        TfrmMain &window = fixture->open();

        run("I1", confirmed ? okUnchanged : cancel);

        QCOMPARE(int(opened.at(0).style), 17);
        QCOMPARE(int(fixture->input().boxFont().style), style);
        QVERIFY(window.close());
        QVERIFY(section(QStringLiteral("Font1")).contains(QStringLiteral("Style=%1").arg(style)));
    }

    void weightAboveNormalArrivesAsBold_data()
    {
        QTest::addColumn<int>("weight");
        QTest::addColumn<bool>("bold");
        QTest::newRow("300") << 300 << false;
        QTest::newRow("400") << 400 << false;
        QTest::newRow("500") << 500 << true;
        QTest::newRow("900") << 900 << true;
    }

    void weightAboveNormalArrivesAsBold()
    {
        QFETCH(int, weight);
        QFETCH(bool, bold);
        fixture->open();
        // Weights up to 400 count as plain and larger ones as bold, so 500 is the first weight in
        // the table to set the bit.
        run("M1", okWith([weight](FontChoice &c) { c.weight = weight; }));

        QCOMPARE(int(fixture->memory().boxFont().style), bold ? int(fsBold) : 0);
        QCOMPARE(styleValue(fixture->memory(), QsciScintillaBase::SCI_STYLEGETBOLD), long(bold));
        // The command for the memory box must not touch the input box, which keeps the font it has
        // without a settings file.
        QCOMPARE(fixture->input().boxFont(), (BoxFont{"FixedSys", -19, 0, clWindowText}));
    }

    void anotherScriptStaysWithTheChooser()
    {
        fixture->open();
        // The script counts as picked, so the chooser takes charset 0 although the face did not
        // change. The box has no field for it, so its font stays equal.
        run("I1", okWith([](FontChoice &c) { c.charset = 0, c.scriptPicked = true; }));
        QCOMPARE(fixture->input().boxFont(), (BoxFont{"FixedSys", -19, 0, clWindowText}));

        run("M1", okUnchanged);
        run("D2", okUnchanged);

        // Index 0 is the opening that made the choice. The later two, one for the other box and
        // one for both, must still show its charset.
        QCOMPARE(opened.at(1).charset, 0);
        QCOMPARE(opened.at(2).charset, 0);
        QCOMPARE(fixture->memory().boxFont(), (BoxFont{"FixedSys", -19, 0, clWindowText}));
    }

    void colourIsKeptUnlessPicked()
    {
        fixture->open();
        run("I1", okUnchanged);
        QCOMPARE(fixture->input().boxFont().color, clWindowText);

        // The reset turns the colour to black without opening the chooser, so the next run is
        // recorded at index 1.
        fixture->item("I3").trigger();
        run("I1", okUnchanged);
        QCOMPARE(opened.at(1).color, clBlack);
        QCOMPARE(fixture->input().boxFont().color, clBlack);

        run("I1", okWith([](FontChoice &c) { c.pickedColor = Color::Rgb(0xFF0000); }));
        QCOMPARE(fixture->input().boxFont().color, red);
        QCOMPARE(styleValue(fixture->input(), QsciScintillaBase::SCI_STYLEGETFORE), 0x0000FFL);
        // The memory box's own colour goes into the chooser, whatever the last choice was.
        run("M1", okUnchanged);
        // Index 3 is this last opening. The red chosen for the input box one step earlier must not
        // leak into the memory box.
        QCOMPARE(opened.at(3).color, clWindowText);
        QCOMPARE(fixture->memory().boxFont().color, clWindowText);
    }

    void resetGivesFixedSysInBlack_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("input");
        QTest::addColumn<bool>("memory");
        QTest::newRow("I3") << QStringLiteral("I3") << true << false;
        QTest::newRow("M2") << QStringLiteral("M2") << false << true;
        QTest::newRow("D3") << QStringLiteral("D3") << true << true;
    }

    void resetGivesFixedSysInBlack()
    {
        QFETCH(QString, item);
        QFETCH(bool, input);
        QFETCH(bool, memory);
        fixture->writeFile("tormel.ini", storedFonts);
        fixture->open();
        // Gives the reset something to spoil: the font must change while the text stays.
        fixture->input().replaceAllBytes("text stays");

        fixture->item(item.toLatin1().constData()).trigger();

        // A reset asks nothing and reports nothing, so neither the chooser nor a message may
        // appear.
        QVERIFY(opened.empty());
        QVERIFY(fixture->messages.empty());
        QCOMPARE(fixture->input().boxFont(), input ? resetFont : storedInputFont);
        QCOMPARE(fixture->memory().boxFont(), memory ? resetFont : storedMemoryFont);
        QCOMPARE(bytes(textOf(fixture->input())), QByteArray("text stays"));
        // 0 is real black. An untouched box would give the palette's window-text colour.
        if (input)
            QCOMPARE(styleValue(fixture->input(), QsciScintillaBase::SCI_STYLEGETFORE), 0L);
    }

    void resetInputFontIsWrittenAtClose()
    {
        fixture->writeFile("tormel.ini", storedFonts);
        TfrmMain &window = fixture->open();
        fixture->item("I3").trigger();
        QVERIFY(window.close());
        // The whole section is compared, so its order and the lack of a colour line matter too.
        // The size is written in points: -19 pixels are 14 points.
        QCOMPARE(section(QStringLiteral("Font1")),
                 (QStringList{QStringLiteral("Name=FixedSys"), QStringLiteral("Size=14"), QStringLiteral("Style=0")}));
        // The font of the other box has to come through the rewrite as it was.
        QCOMPARE(section(QStringLiteral("Font2")),
                 (QStringList{QStringLiteral("Name=ＭＳ Ｐゴシック"), QStringLiteral("Size=12"), QStringLiteral("Style=4")}));
    }

    void strikeOutCoversTextThatComesLater_data()
    {
        // The first column selects a branch in the test, and a name that no branch knows falls
        // through to the undo case. The second is the full text expected afterwards.
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("typed at the start") << QStringLiteral("start") << QByteArray("abcbefore 日本");
        QTest::newRow("typed in the middle") << QStringLiteral("middle") << QByteArray("befxyz\r\nore 日本");
        QTest::newRow("typed at the end") << QStringLiteral("end") << QByteArray("before 日本\r\ntail");
        QTest::newRow("pasted") << QStringLiteral("paste") << QByteArray("be貼り\r\npastedfore 日本");
        QTest::newRow("loaded from a file") << QStringLiteral("load") << QByteArray("loaded later\r\n後から");
        QTest::newRow("deleted and undone") << QStringLiteral("undo") << QByteArray("before 日本");
    }

    void strikeOutCoversTextThatComesLater()
    {
        QFETCH(QString, edit);
        QFETCH(QByteArray, text);
        TfrmMain &window = fixture->open();
        window.show();
        // The keyboard focus set further down takes effect in an active window, so the window has
        // to be active before the typing starts.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        TextBox &input = fixture->input();
        // The text comes before the style, so the first comparison covers existing text and the
        // second covers what the edit brings in.
        input.replaceAllBytes("before 日本");
        run("I1", okWith([](FontChoice &c) { c.strikeOut = true; }));
        QCOMPARE(strikeOutCover(input), allStruckOut(input));

        input.setFocus();
        if (edit == QStringLiteral("start")) {
            input.setCursorPosition(0, 0);
            QTest::keyClicks(&input, QStringLiteral("abc"));
        } else if (edit == QStringLiteral("middle")) {
            // The caret goes between "bef" and "ore", so both the typed letters and the new line
            // break land inside struck-out text.
            input.setCursorPosition(0, 3);
            QTest::keyClicks(&input, QStringLiteral("xyz"));
            QTest::keyClick(&input, Qt::Key_Return);
        } else if (edit == QStringLiteral("end")) {
            input.SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
            QTest::keyClick(&input, Qt::Key_Return);
            QTest::keyClicks(&input, QStringLiteral("tail"));
        } else if (edit == QStringLiteral("paste")) {
            // The clipboard text has a bare line feed, and the expected row has CRLF after the
            // paste. The clipboard is shared with the whole session, so it is cleared afterwards.
            QGuiApplication::clipboard()->setText(QStringLiteral("貼り\npasted"));
            input.setCursorPosition(0, 2);
            fixture->item("P1").trigger();
            QGuiApplication::clipboard()->clear();
        } else if (edit == QStringLiteral("load")) {
            fixture->writeFile("later.txt", "loaded later\r\n後から");
            // Queued before the trigger, as the command asks for the file name while it runs.
            fixture->dialogAnswers.push_back(fixture->path("later.txt"));
            fixture->item("O1").trigger();
        } else {
            // Removes the first four characters and undoes that. The text ends up as it began, so
            // it is the returned characters whose strike-out is being tested.
            input.setSelection(0, 0, 0, 4);
            fixture->item("T1").trigger();
            fixture->item("U1").trigger();
        }

        QCOMPARE(bytes(textOf(input)), text);
        QCOMPARE(strikeOutCover(input), allStruckOut(input));
    }

    void strikeOutFollowsAppendsAndGoesWithTheStyle()
    {
        fixture->open();
        fixture->memory().replaceAllBytes("older");
        run("D2", okWith([](FontChoice &c) { c.strikeOut = true; }));
        // Gives both boxes fresh text after the style was set; the memory box gets its share
        // through the append that follows.
        fixture->input().replaceAllBytes("new note");
        fixture->item("A3").trigger();
        QCOMPARE(strikeOutCover(fixture->memory()), allStruckOut(fixture->memory()));

        // Cleared by hand because the memory box's font now carries strike-out, and an unchanged
        // choice would keep it.
        run("M1", okWith([](FontChoice &c) { c.strikeOut = false; }));
        QCOMPARE(strikeOutCover(fixture->memory()), noneStruckOut(fixture->memory()));
        fixture->input().replaceAllBytes("still struck");
        // Taking the style off the memory box must not stop the input box from striking out new
        // text.
        QCOMPARE(strikeOutCover(fixture->input()), allStruckOut(fixture->input()));
        // Text added after the style is gone must not pick the line up again.
        fixture->memory().insertAt(QStringLiteral("plain "), 0, 0);
        QCOMPARE(strikeOutCover(fixture->memory()), noneStruckOut(fixture->memory()));
    }

    // A box after a bold, underlined, struck-out choice in red, with Japanese and ASCII text.
    void boxShowsTheChosenEffects()
    {
        fixture->writeFile("tormel.ini", "[MainWindow]\r\nWidth=420\r\nHeight=300\r\n[InputBox]\r\nHeight=110\r\n");
        TfrmMain &window = fixture->open();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        fixture->input().replaceAllBytes("トルメリ: quick notes\r\n日本語と ASCII 123");
        fixture->memory().replaceAllBytes("[2004/05/17 9:03:07]\r\n記憶ボックス memory box\r\n\r\n");
        run("I1", okWith([](FontChoice &c) {
            c.face = "ＭＳ Ｐゴシック";
            c.sizeTenths = 160;
            c.weight = 700;
            c.underline = true;
            c.strikeOut = true;
            c.pickedColor = Color::Rgb(0xFF0000);
        }));
        // 16 points are 21.33 pixels, rounded to 21. The style has three of the four effects, as
        // italic was not chosen.
        QCOMPARE(fixture->input().boxFont(), (BoxFont{"ＭＳ Ｐゴシック", -21, fsBold | fsUnderline | fsStrikeOut, red}));
        // QFontInfo tells which face Qt really found, not the one asked for, so this fails on a
        // machine without that font.
        QCOMPARE(QFontInfo(screenFontFor(fixture->input().boxFont(), 96)).family(), QStringLiteral("IPAPGothic"));
        QCOMPARE(styleValue(fixture->input(), QsciScintillaBase::SCI_STYLEGETUNDERLINE), 1L);
        fixture->input().SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);

        const QImage shot = window.grab().toImage();
        const QImage box = fixture->input().grab().toImage();
        int redPixels = 0;
        for (int y = 0; y < box.height(); ++y) {
            for (int x = 0; x < box.width(); ++x) {
                const QColor pixel = box.pixelColor(x, y);
                // Adds 1 for each pixel near pure red. The margins let in pixels that smoothing
                // has blended a little, and the check below asks for more than 100 of them, not an
                // exact count.
                redPixels += pixel.red() > 200 && pixel.green() < 60 && pixel.blue() < 60;
            }
        }
        QVERIFY2(redPixels > 100, qPrintable(QStringLiteral("%1 red pixels").arg(redPixels)));
        // The picture shows the whole window, while the count above used the input box alone. It
        // is saved if the variable names a folder, which must exist.
        if (const QString folder = qEnvironmentVariable("TORMEL_SCREENSHOT_DIR"); !folder.isEmpty())
            QVERIFY(shot.save(folder + QStringLiteral("/font-box.png")));
    }
};

TORMEL_UI_TEST(FontCommandsTest)
#include "font_commands_test.moc"
