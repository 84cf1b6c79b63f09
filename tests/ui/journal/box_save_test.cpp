/*
 * Fills a text box, inserts at a chosen offset, and compares the two ways its bytes leave it, the
 * file from saveBoxToFile and the string from snapshotInto, with a std::string given the same
 * insertion. The data rows vary the offset, because an insertion takes the editor's gap along with
 * it. The gap position is read before both calls and again after them, so either call moving it
 * fails the test.
 */
#include "tests/ui/ui_test.h"
#include "tests/ui/box_text.h"

#include "platform/journal/box_files.h"
#include "platform/journal/box_snapshot.h"
#include "platform/boxes/text_box.h"

#include <QTemporaryDir>

#include <fstream>
#include <iterator>

using namespace tormel;
using namespace tormel::uitest;

// A box's text is written, and copied for a save, from both sides of its gap where they lie:
// exactly its bytes wherever the gap is, and the gap stays where it was.
class BoxSaveTest : public QObject {
    Q_OBJECT

    static long gapOf(TextBox &box) { return box.SendScintilla(QsciScintillaBase::SCI_GETGAPPOSITION); }

    static std::string fileBytes(const QString &path)
    {
        std::ifstream file(path.toStdString(), std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

private slots:
    void savedAndCopiedBytesAreTheBoxsWhereverItsGapLies_data()
    {
        QTest::addColumn<QByteArray>("loaded");
        QTest::addColumn<int>("insertAt"); // -1: nothing inserted
        QTest::addColumn<QByteArray>("inserted");
        // 34 bytes repeated 3000 times make 102000, so offset 12345 below falls well inside, three
        // bytes into an entry.
        const QByteArray journal = QByteArray("[2024/05/17 9:03:07]\r\n\x82\xa0\xff memo\r\n\r\n").repeated(3000);
        QTest::addRow("gap at the top, after an entry") << journal << 0 << QByteArray("[new]\r\nentry\r\n\r\n");
        QTest::addRow("gap inside the text") << journal << 12345 << QByteArray("typed");
        QTest::addRow("gap at the end") << journal << int(journal.size()) << QByteArray("tail\r\n");
        QTest::addRow("as loaded") << journal << -1 << QByteArray();
        QTest::addRow("empty box") << QByteArray() << -1 << QByteArray();
        // The length is explicit because the literal starts with a NUL: that byte, eight
        // characters and CR LF make 11.
        QTest::addRow("only what was inserted") << QByteArray() << 0 << QByteArray("\0nul kept\r\n", 11);
    }

    void savedAndCopiedBytesAreTheBoxsWhereverItsGapLies()
    {
        QFETCH(QByteArray, loaded);
        QFETCH(int, insertAt);
        QFETCH(QByteArray, inserted);
        TextBox box;
        box.replaceAllBytes(loaded.toStdString());
        if (insertAt >= 0) {
            // An empty target makes the replacement a pure insertion, and its length is passed so
            // that a NUL does not end it.
            box.SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE, static_cast<unsigned long>(insertAt), long(insertAt));
            box.SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, static_cast<unsigned long>(inserted.size()),
                              inserted.constData());
        }
        const long gap = gapOf(box);
        std::string expected = loaded.toStdString();
        if (insertAt >= 0)
            expected.insert(std::size_t(insertAt), inserted.toStdString());

        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("tormel.tmt"));
        saveBoxToFile(box, path.toStdString());
        // Filled beforehand, so that a copy that appended instead of replacing would show.
        std::string copy = "left over from an earlier copy";
        snapshotInto(box, copy);

        QCOMPARE(fileBytes(path), expected);
        QCOMPARE(copy, expected);
        // Compared before textOf reads the box, so only the save and the copy lie between the two
        // readings.
        QCOMPARE(gapOf(box), gap);
        QCOMPARE(textOf(box), expected);
    }
};

TORMEL_UI_TEST(BoxSaveTest)

#include "box_save_test.moc"
