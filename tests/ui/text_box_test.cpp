#include "tests/ui/ui_test.h"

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
        box.setBoxFont({"FixedSys", -19, 0, windowText ? clWindowText : Color::Rgb(0x00FF00)});
        QPalette red = box.palette();
        red.setColor(QPalette::WindowText, Qt::red);
        box.setPalette(red);
        QCOMPARE(foreground(box), expected);
    }

    void textKeepsBytesThatAreNotUtf8()
    {
        TextBox box;
        const std::string bytes("\x82\xa0\xff\r\nok\xe3\x81", 9);
        box.replaceAllBytes(bytes);
        QCOMPARE(box.bytes(), bytes);
    }
};

TORMEL_UI_TEST(TextBoxTest)
#include "text_box_test.moc"
