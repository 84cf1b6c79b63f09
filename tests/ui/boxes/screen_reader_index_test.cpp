#include "tests/ui/ui_test.h"

#include "platform/boxes/text_box.h"

#include <QAccessible>

#include <string>
#include <vector>

using namespace tormel;
using Sci = QsciScintillaBase;

class ScreenReaderIndexTest : public QObject {
    Q_OBJECT

    static bool hasIndex(TextBox &box)
    {
        return box.SendScintilla(Sci::SCI_GETLINECHARACTERINDEX) & Sci::SC_LINECHARACTERINDEX_UTF16;
    }

    // A line of about a MiB, Japanese and ASCII and a character beyond the BMP, then short ones.
    static std::string journalWithALongLine()
    {
        std::string line;
        while (line.size() < (1 << 20))
            line += "東京駅で待ち合わせ meeting room B-204 \xF0\x9F\x93\x9D ";
        return "[2027/01/02 10:00:00]\r\n" + line + "\r\nafter 日本\r\nlast";
    }

private slots:
    void cleanup() { QAccessible::setActive(false); }

    // Assistive technology turning up has the index built then, not at its first question or
    // at the next change, and the answers after a long line count what the box shows.
    void indexIsBuiltWhenAssistiveTechnologyTurnsUp()
    {
        TextBox box;
        const std::string journal = journalWithALongLine();
        box.replaceAllBytes(journal);
        QVERIFY(!hasIndex(box));
        QAccessible::setActive(true);
        QVERIFY(hasIndex(box));

        QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(&box)->textInterface();
        const QString shown = QString::fromStdString(journal);
        QCOMPARE(text->characterCount(), int(shown.size()));
        const int after = int(shown.indexOf(QStringLiteral("after")));
        int start = 0, end = 0;
        QCOMPARE(text->textAtOffset(after + 2, QAccessible::LineBoundary, &start, &end), QStringLiteral("after 日本\r\n"));
        QCOMPARE(start, after);
        QCOMPARE(text->text(int(shown.size()) - 4, int(shown.size())), QStringLiteral("last"));
    }

    // The index kept as the text changes, the whole text replaced and typed into, answers as
    // one built afresh would.
    void keptIndexFollowsTheChanges()
    {
        TextBox box;
        QAccessible::setActive(true);
        box.replaceAllBytes(journalWithALongLine());
        box.prependBytes("[2027/01/03 09:00:00]\r\n新しい\r\n\r\n");
        box.SendScintilla(Sci::SCI_DELETERANGE, 30UL, 5L);
        QVERIFY(hasIndex(box));
        const long lines = box.SendScintilla(Sci::SCI_GETLINECOUNT);
        std::vector<long> kept;
        for (long line = 0; line <= lines; ++line)
            kept.push_back(box.SendScintilla(Sci::SCI_INDEXPOSITIONFROMLINE, static_cast<unsigned long>(line),
                                             long(Sci::SC_LINECHARACTERINDEX_UTF16)));
        QAccessible::setActive(false);
        box.SendScintilla(Sci::SCI_RELEASELINECHARACTERINDEX, long(Sci::SC_LINECHARACTERINDEX_UTF16));
        box.SendScintilla(Sci::SCI_ALLOCATELINECHARACTERINDEX, long(Sci::SC_LINECHARACTERINDEX_UTF16));
        for (long line = 0; line <= lines; ++line)
            QCOMPARE(box.SendScintilla(Sci::SCI_INDEXPOSITIONFROMLINE, static_cast<unsigned long>(line),
                                       long(Sci::SC_LINECHARACTERINDEX_UTF16)),
                     kept[std::size_t(line)]);
    }

    // Noncharacters, which the editor's index counts otherwise than its caret does, are
    // followed through each change (one split, one made, one removed, one moved on) as a box
    // holding the same bytes from the start counts them.
    void offsetsFollowNoncharactersThroughChanges()
    {
        TextBox box;
        box.replaceAllBytes("a\xEF\xB7\x90" "b\r\n\xEF\xBF\xBE" "c\r\nd\xEF\xB7");
        QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(&box)->textInterface();
        QCOMPARE(text->characterCount(), 16);
        const auto edit = [&](unsigned long at, long removed, const char *inserted) {
            box.SendScintilla(Sci::SCI_DELETERANGE, at, removed);
            box.SendScintilla(Sci::SCI_INSERTTEXT, at, inserted);
            QCoreApplication::processEvents();
        };
        edit(2, 0, "x");                   // splits U+FDD0
        edit(0, 0, "\xEF\xBF\xBE\r\n");  // a new one at the top moves the others on
        edit(22, 0, "\x90");              // completes U+FDD0 at the end
        edit(13, 3, "");                   // removes U+FFFE
        TextBox fresh;
        fresh.replaceAllBytes(std::string(box.bytesView()));
        QAccessibleTextInterface *expected = QAccessible::queryAccessibleInterface(&fresh)->textInterface();
        QCOMPARE(text->characterCount(), expected->characterCount());
        for (int offset = 0; offset <= expected->characterCount(); ++offset) {
            int start = 0, end = 0, freshStart = 0, freshEnd = 0;
            QCOMPARE(text->textAtOffset(offset, QAccessible::LineBoundary, &start, &end),
                     expected->textAtOffset(offset, QAccessible::LineBoundary, &freshStart, &freshEnd));
            QCOMPARE(start, freshStart);
            QCOMPARE(end, freshEnd);
        }
    }
};

TORMEL_UI_TEST(ScreenReaderIndexTest)
#include "screen_reader_index_test.moc"
