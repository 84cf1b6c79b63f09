/*
 * Decodes rows of bytes, sound and broken UTF-8 alike, with boxText and compares the result with a
 * TextBox loaded with the same bytes. The box is asked three ways: its count of UTF-16 units, its
 * caret steps, and its line character index. A byte that is part of no character the box accepts
 * becomes one U+FFFD of its own, and noncharacters are treated that way too. The index counts
 * noncharacters differently, so the last check corrects it with noncharacterPositions.
 */
#include "platform/boxes/box_text_decoder.h"
#include "platform/boxes/text_box.h"
#include "tests/ui/ui_test.h"

#include <string>

using namespace tormel;

// Each row is checked against the decoder's expected text and against a live box: the
// decoded text must split where the box's caret steps and count the UTF-16 units the box
// counts, or a screen reader and an input method read the wrong characters after it.
class BoxTextDecoderTest : public QObject {
    Q_OBJECT

    static QString replaced(qsizetype count) { return QString(count, QChar::ReplacementCharacter); }

private slots:
    void decodesAsTheBoxSplits_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("ASCII and a line break") << QByteArray("a\r\nb") << QStringLiteral("a\r\nb");
        QTest::newRow("two and three bytes") << QByteArray("\xC3\xA9\xE6\x97\xA5") << QStringLiteral("é日");
        // The literal is split before "b" because b is a hex digit: unsplit, the escape \xBD would
        // take it in. Other rows are split for the same reason.
        QTest::newRow("a real U+FFFD is one character") << QByteArray("a\xEF\xBF\xBD" "b") << QStringLiteral("a\uFFFDb");
        QTest::newRow("U+FFFE, byte by byte") << QByteArray("a\xEF\xBF\xBE" "b") << (QStringLiteral("a") + replaced(3) + QStringLiteral("b"));
        QTest::newRow("U+FFFF, byte by byte") << QByteArray("\xEF\xBF\xBF") << replaced(3);
        QTest::newRow("U+FDD0, byte by byte") << QByteArray("\xEF\xB7\x90") << replaced(3);
        // The last code point before the noncharacters that start at U+FDD0, so the two rows hold
        // that boundary from both sides.
        QTest::newRow("U+FDCF is a character") << QByteArray("\xEF\xB7\x8F") << QStringLiteral("\uFDCF");
        QTest::newRow("an emoji, two units") << QByteArray("a\xF0\x9F\x98\x80" "b") << QStringLiteral("a\U0001F600b");
        QTest::newRow("U+10FFFD, two units") << QByteArray("\xF4\x8F\xBF\xBD") << QStringLiteral("\U0010FFFD");
        QTest::newRow("U+1FFFE, byte by byte") << QByteArray("\xF0\x9F\xBF\xBE") << replaced(4);
        QTest::newRow("U+10FFFF, byte by byte") << QByteArray("\xF4\x8F\xBF\xBF") << replaced(4);
        QTest::newRow("a stray continuation byte") << QByteArray("a\x80" "b") << (QStringLiteral("a") + replaced(1) + QStringLiteral("b"));
        QTest::newRow("a lead byte cut short") << QByteArray("\xE6\x97" "a") << (replaced(2) + QStringLiteral("a"));
        QTest::newRow("a lead byte at the end") << QByteArray("a\xF0\x9F\x98") << (QStringLiteral("a") + replaced(3));
        // Two broken sequences, of two and three bytes, give five replacements: one for each byte,
        // not one for each sequence.
        QTest::newRow("an overlong form") << QByteArray("\xC0\x80\xE0\x80\x80") << replaced(5);
        QTest::newRow("a surrogate") << QByteArray("\xED\xA0\x80") << replaced(3);
        QTest::newRow("beyond U+10FFFF") << QByteArray("\xF4\x90\x80\x80\xF5") << replaced(5);
        // Only the first three bytes are invalid; 0x7B is plain ASCII and must come through as "{"
        // and not be swallowed by the byte before it.
        QTest::newRow("Shift_JIS bytes") << QByteArray("\x93\xFA\x96\x7B") << (replaced(3) + QStringLiteral("{"));
        QTest::newRow("an overlong U+FFFF, byte by byte") << QByteArray("\xF0\x8F\xBF\xBF") << replaced(4);
        QTest::newRow("U+1FFFF beyond U+10FFFF, byte by byte") << QByteArray("\xF4\x9F\xBF\xBE") << replaced(4);
    }

    void decodesAsTheBoxSplits()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        const std::string_view view(bytes.constData(), std::size_t(bytes.size()));
        QCOMPARE(boxText(view), text);

        TextBox box;
        box.replaceAllBytes(view);
        using Sci = QsciScintillaBase;
        QCOMPARE(box.SendScintilla(Sci::SCI_COUNTCODEUNITS, 0UL, long(bytes.size())), long(text.size()));
        // Character by character, as the caret steps: each step decodes to one character (a line
        // break is one step).
        long position = 0;
        qsizetype offset = 0;
        while (position < bytes.size()) {
            const long next = box.SendScintilla(Sci::SCI_POSITIONAFTER, static_cast<unsigned long>(position));
            // Each slice is decoded without its neighbours, so a caret step that cut a sequence in
            // two, or joined two characters, would give other text than the whole did.
            const QString character = boxText(view.substr(std::size_t(position), std::size_t(next - position)));
            QVERIFY(character.size() == 1 || character.front().isHighSurrogate() || character == QStringLiteral("\r\n"));
            QCOMPARE(character, text.mid(offset, character.size()));
            offset += character.size();
            position = next;
        }

        // A line after the text starts where the index says, plus what it leaves out of noncharacters.
        box.replaceAllBytes((bytes + "\r\nz").toStdString());
        box.SendScintilla(Sci::SCI_ALLOCATELINECHARACTERINDEX, Sci::SC_LINECHARACTERINDEX_UTF16);
        // Counted from the end because a row may hold a line break of its own; the last line is
        // the one with "z".
        const auto lastLine = static_cast<unsigned long>(box.SendScintilla(Sci::SCI_GETLINECOUNT) - 1);
        const long indexed = box.SendScintilla(Sci::SCI_INDEXPOSITIONFROMLINE, lastLine, long(Sci::SC_LINECHARACTERINDEX_UTF16));
        // The index counts a noncharacter as its UTF-16 units, one for three bytes or two for
        // four, while the decoded text has one per byte: two short either way. For U+FFFF the
        // index says 1 + 2 = 3, and 3 + 2 * 1 equals 3 + 2. The final 2 is the added line break.
        QCOMPARE(indexed + 2 * long(noncharacterPositions(view).size()), long(text.size()) + 2);
    }
};

TORMEL_UI_TEST(BoxTextDecoderTest)
#include "box_text_decoder_test.moc"
