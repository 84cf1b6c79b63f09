/*
 * Exercises TextBox on its own: text colours, bytes that are not valid UTF-8, and replacing part
 * of the text in pieces. Each test builds its own box, so none depends on another. Results are
 * read back from the box itself, the colour through Scintilla's default style.
 */
#include "tests/ui/ui_test.h"

#include "core/errors.h"
#include "platform/text_box.h"

using namespace tormel;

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
        // The font is set before the palette turns red, so the first row passes only if the box
        // looks its colour up again when the palette changes.
        box.setBoxFont({"FixedSys", -19, 0, windowText ? clWindowText : Color::Rgb(0x00FF00)});
        QPalette red = box.palette();
        red.setColor(QPalette::WindowText, Qt::red);
        box.setPalette(red);
        QCOMPARE(foreground(box), expected);
    }

    void textKeepsBytesThatAreNotUtf8()
    {
        TextBox box;
        // 3 + 2 + 2 + 2 = 9 bytes; the last two begin a three-byte character that is cut short.
        const std::string bytes("\x82\xa0\xff\r\nok\xe3\x81", 9);
        box.replaceAllBytes(bytes);
        QCOMPARE(box.bytes(), bytes);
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
        QCOMPARE(box.bytes(), std::string("hello there\r\n"));
        QCOMPARE(box.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS), 0L);
        QVERIFY(!box.isUndoAvailable());
    }

    // A piece the box cannot take, or any other failure on the way, gives the old text back
    // as it was: its bytes, its selection, its undo record.
    void failedReplacementLeavesTheBoxAsItWas()
    {
        TextBox box;
        box.replaceAllBytes("hello world");
        box.insertAt(QStringLiteral("!"), 0, 11);
        box.setSelection(0, 1, 0, 4);
        box.setCapacity(20);
        try {
            // The 6 bytes kept and the first piece make 13, within the capacity of 20; the 17 of
            // the second would make 30.
            TextBox::Replacement replacement(box, 6, 30);
            replacement.append("there, ");
            replacement.append("and everyone else");
            QFAIL("a text above the capacity was taken");
        } catch (const EInvalidOperation &) {
        }
        QCOMPARE(box.bytes(), std::string("hello world!"));
        QCOMPARE(box.selectedText(), QStringLiteral("ell"));
        QVERIFY(box.isUndoAvailable());
        // Takes back the "!" inserted before the attempt, so the undo record is still the old one.
        box.undo();
        QCOMPARE(box.bytes(), std::string("hello world"));
    }
};

TORMEL_UI_TEST(TextBoxTest)
#include "text_box_test.moc"
