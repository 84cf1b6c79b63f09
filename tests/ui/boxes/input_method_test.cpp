#include "tests/ui/ui_test.h"
#include "tests/ui/window_fixture.h"

#include "platform/boxes/text_box.h"

#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QTextCharFormat>

using namespace tormel;
using namespace tormel::uitest;
using namespace Qt::Literals::StringLiterals;

namespace {

std::string utf8(const QString &text)
{
    return text.toStdString();
}

// What an input method shows while it composes: the word at the caret, marked with FORMAT
// when one is given.
void compose(TextBox &box, const QString &word, const std::optional<QTextCharFormat> &format = std::nullopt)
{
    QList<QInputMethodEvent::Attribute> attributes{{QInputMethodEvent::Cursor, int(word.size()), 1}};
    if (format)
        attributes.append({QInputMethodEvent::TextFormat, 0, int(word.size()), *format});
    QInputMethodEvent event(word, attributes);
    QCoreApplication::sendEvent(&box, &event);
}

// What ibus sends once it has been reset: no word any more.
void endComposition(TextBox &box)
{
    QInputMethodEvent event;
    QCoreApplication::sendEvent(&box, &event);
}

// One event of an input method: text it commits and the word it composes after it.
struct ImEvent {
    QString commit;
    QString preedit;
};

void send(TextBox &box, const ImEvent &sent)
{
    QList<QInputMethodEvent::Attribute> attributes;
    if (!sent.preedit.isEmpty())
        attributes.append({QInputMethodEvent::Cursor, int(sent.preedit.size()), 1});
    QInputMethodEvent event(sent.preedit, attributes);
    event.setCommitString(sent.commit);
    QCoreApplication::sendEvent(&box, &event);
}

} // namespace

class InputMethodTest : public QObject {
    Q_OBJECT

private slots:
    // Qt's positions count the characters of the surrounding text it is given; a byte that
    // is not UTF-8 is one character, as the box shows it.
    void queriesCountCharacters_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<long>("anchor");
        QTest::addColumn<long>("caret");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("anchorAt");

        const QString replacement(QChar::ReplacementCharacter);
        QTest::addRow("ASCII") << QByteArray("abc") << 2L << 2L << u"ab"_s << u"c"_s << 2;
        QTest::addRow("Japanese") << bytes(utf8(u"日本語"_s)) << 6L << 6L << u"日本"_s << u"語"_s << 2;
        QTest::addRow("the caret's line only")
            << bytes(utf8(u"一行目\r\n日本語\r\n三"_s)) << 17L << 17L << u"日本"_s << u"語"_s << 2;
        QTest::addRow("selection backwards") << bytes(utf8(u"日本語"_s)) << 9L << 3L << u"日"_s << u"本語"_s << 3;
        QTest::addRow("selection reaching another line")
            << bytes(utf8(u"一\r\n日本語"_s)) << 0L << 8L << u"日"_s << u"本語"_s << 0;
        QTest::addRow("bytes that are not UTF-8") << QByteArray("\x82\xa0\xe6\x97\xa5\xff") << 5L << 5L
                                                  << replacement + replacement + u"日"_s << replacement << 3;
        QTest::addRow("a sequence cut short") << QByteArray("\xe6\x97" "a\xe6") << 3L << 3L
                                              << replacement + replacement + u"a"_s << replacement << 3;
        QTest::addRow("overlong form and surrogate") << QByteArray("\xc0\xaf" "\xed\xa0\x80" "x") << 5L << 5L
                                                     << QString(5, QChar::ReplacementCharacter) << u"x"_s << 5;
        QTest::addRow("beyond the first plane") << bytes(utf8(u"😀あ"_s)) << 4L << 4L << u"😀"_s << u"あ"_s << 2;

        // A long line: the text reaches 4096 bytes either side of the caret, cut at the start
        // of a character; the selection's far end is put at the text's start.
        const QString kana(2500, QChar(u'あ'));
        const QByteArray line = bytes(utf8(kana + u"X"_s + kana));
        QTest::addRow("a long line") << line << 0L << 7501L << QString(1365, QChar(u'あ')) + u"X"_s
                                     << QString(1365, QChar(u'あ')) << 0;
    }

    void queriesCountCharacters()
    {
        QFETCH(QByteArray, text);
        QFETCH(long, anchor);
        QFETCH(long, caret);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(int, anchorAt);
        TextBox box;
        box.replaceAllBytes(std::string_view(text.constData(), std::size_t(text.size())));
        box.SendScintilla(QsciScintillaBase::SCI_SETSEL, anchor, caret);

        QInputMethodQueryEvent query(Qt::ImSurroundingText | Qt::ImCursorPosition | Qt::ImAnchorPosition
                                     | Qt::ImTextBeforeCursor | Qt::ImTextAfterCursor);
        QCoreApplication::sendEvent(&box, &query);
        QCOMPARE(query.value(Qt::ImSurroundingText).toString(), before + after);
        QCOMPARE(query.value(Qt::ImCursorPosition).toInt(), before.size());
        QCOMPARE(query.value(Qt::ImAnchorPosition).toInt(), anchorAt);
        QCOMPARE(query.value(Qt::ImTextBeforeCursor).toString(), before);
        QCOMPARE(query.value(Qt::ImTextAfterCursor).toString(), after);
    }

    // The word being composed stands at the caret, underlined in the text's colour, however
    // the input method marks it.
    void wordBeingComposedIsUnderlined_data()
    {
        QTest::addColumn<std::optional<QTextCharFormat>>("format");
        QTest::addColumn<int>("indicator");
        QTest::addColumn<int>("style");

        QTextCharFormat typed;
        typed.setUnderlineStyle(QTextCharFormat::SingleUnderline);
        QTextCharFormat converting;
        converting.setBackground(Qt::darkBlue);
        converting.setForeground(Qt::white);
        QTest::addRow("being typed") << std::optional(typed) << int(QsciScintillaBase::INDIC_IME)
                                     << int(QsciScintillaBase::INDIC_COMPOSITIONTHIN);
        QTest::addRow("being converted") << std::optional(converting) << QsciScintillaBase::INDIC_IME + 1
                                         << int(QsciScintillaBase::INDIC_COMPOSITIONTHICK);
        QTest::addRow("not marked by the input method")
            << std::optional<QTextCharFormat>() << int(QsciScintillaBase::INDIC_IME_MAX)
            << int(QsciScintillaBase::INDIC_COMPOSITIONTHIN);
    }

    void wordBeingComposedIsUnderlined()
    {
        QFETCH(std::optional<QTextCharFormat>, format);
        QFETCH(int, indicator);
        QFETCH(int, style);
        TextBox box;
        box.setBoxFont({"FixedSys", -19, 0, Color::Rgb(0x123456)});
        box.replaceAllBytes("ab");
        box.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 1UL);

        compose(box, u"日本"_s, format);
        QCOMPARE(textOf(box), utf8(u"a日本b"_s));
        for (long position = 0; position < 8; ++position) {
            const bool inWord = position >= 1 && position < 7;
            QCOMPARE(box.SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, indicator, position), long(inWord));
        }
        QCOMPARE(box.SendScintilla(QsciScintillaBase::SCI_INDICGETSTYLE, indicator), long(style));
        QCOMPARE(box.SendScintilla(QsciScintillaBase::SCI_INDICGETFORE, indicator),
                 box.SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, QsciScintillaBase::STYLE_DEFAULT));
    }

    // The word is committed as shown: what the input method sends once it is reset (no word
    // any more) takes nothing away, and the next word is a word of its own.
    void settlingCommitsTheWordOnce()
    {
        TextBox box;
        box.replaceAllBytes("old");
        compose(box, u"にほんご"_s);
        box.settleComposition();
        endComposition(box);
        QCOMPARE(QString::fromStdString(textOf(box)), u"にほんごold"_s);
        compose(box, u"か"_s);
        QCOMPARE(QString::fromStdString(textOf(box)), u"にほんごかold"_s);
    }

    // What an input method does with the word when the box resets it differs: anthy drops it,
    // Mozc under ibus commits it again a moment later, fcitx5 commits it again at once. The
    // word stays once whichever, and the next word, even the same word typed again, is kept.
    void inputMethodsCopyOfTheSettledWordIsDropped_data()
    {
        QTest::addColumn<QList<ImEvent>>("afterReset");
        QTest::addColumn<QList<ImEvent>>("nextWord");
        QTest::addColumn<QString>("expected");

        const QList<ImEvent> ka{{{}, u"k"_s}, {{}, u"か"_s}, {u"か"_s, {}}};
        const QList<ImEvent> nihongo{{{}, u"に"_s}, {{}, u"にほんご"_s}, {u"にほんご"_s, {}}};
        QTest::addRow("dropped by the reset") << QList<ImEvent>{{}} << ka << u"にほんごかold"_s;
        QTest::addRow("committed again later") << QList<ImEvent>{{}, {u"にほんご"_s, {}}} << ka << u"にほんごかold"_s;
        QTest::addRow("committed again at once") << QList<ImEvent>{{u"にほんご"_s, {}}, {}} << ka << u"にほんごかold"_s;
        QTest::addRow("committed again with the next word begun")
            << QList<ImEvent>{{u"にほんご"_s, u"k"_s}} << QList<ImEvent>{{{}, u"か"_s}, {u"か"_s, {}}}
            << u"にほんごかold"_s;
        QTest::addRow("dropped, then the same word typed again") << QList<ImEvent>{{}} << nihongo
                                                                 << u"にほんごにほんごold"_s;
        QTest::addRow("committed again, then the same word typed again")
            << QList<ImEvent>{{}, {u"にほんご"_s, {}}} << nihongo << u"にほんごにほんごold"_s;
        QTest::addRow("another text committed") << QList<ImEvent>{{u"日本語"_s, {}}} << ka << u"にほんご日本語かold"_s;
    }

    void inputMethodsCopyOfTheSettledWordIsDropped()
    {
        QFETCH(QList<ImEvent>, afterReset);
        QFETCH(QList<ImEvent>, nextWord);
        QFETCH(QString, expected);
        TextBox box;
        box.replaceAllBytes("old");
        compose(box, u"にほんご"_s);
        box.settleComposition();
        QCOMPARE(QString::fromStdString(textOf(box)), u"にほんごold"_s);
        for (const ImEvent &sent : afterReset + nextWord)
            send(box, sent);
        QCOMPARE(QString::fromStdString(textOf(box)), expected);
    }

    void settlingWithoutAWordChangesNothing()
    {
        TextBox box;
        box.replaceAllBytes("old");
        box.settleComposition();
        QCOMPARE(textOf(box), std::string("old"));
        QVERIFY(!box.isUndoAvailable());
    }

    // Every command settles a word in either box before it runs, here one in the memory box
    // while the input box is empty (so Ctrl+N files nothing).
    void commandsSettleBothBoxesFirst_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addRow("Ctrl+N") << u"A3"_s;
        QTest::addRow("Shift+Del") << u"C3"_s;
        QTest::addRow("select all") << u"A1"_s;
        QTest::addRow("a font command") << u"I3"_s;
        QTest::addRow("a dropped file") << u"drop"_s;
    }

    void commandsSettleBothBoxesFirst()
    {
        QFETCH(QString, command);
        WindowFixture fixture;
        fixture.writeFile("tormel.tmt", "old");
        fixture.writeFile("dropped.txt", "dropped");
        fixture.open();
        compose(fixture.memory(), u"にほんご"_s);
        if (command == u"drop"_s)
            fixture.window->WMDropFiles(fixture.path("dropped.txt"));
        else
            fixture.item(command.toLatin1().constData()).trigger();
        endComposition(fixture.memory());
        QCOMPARE(QString::fromStdString(textOf(fixture.memory())), u"にほんごold"_s);
    }
};

TORMEL_UI_TEST(InputMethodTest)
#include "input_method_test.moc"
