#include "tests/ui/ui_test.h"
#include "tests/ui/box_text.h"
#include "tests/ui/window_fixture.h"

#include <filesystem>

using namespace tormel;
using namespace tormel::uitest;

namespace {

const std::string entry97 = "[2004/05/17 9:03:07]\r\n";
const std::string keptName = "tormel.tmt.20040517-090307.bak";
const QString inputKeptText =
    QStringLiteral("記憶ボックスがいっぱいのため、入力ボックスの内容を次のファイルに保存しました。\r\n");
// A running save waits about a second after the last change; well within this.
constexpr int saveWait = 8000;

} // namespace

// Nothing someone else wrote into the memory file is saved over unseen, and a memory box too
// full for the input does not keep the window from closing.
class KeptAsideTest : public QObject {
    Q_OBJECT

    std::unique_ptr<WindowFixture> fixture;

    QString message(std::size_t index) const { return QString::fromStdString(fixture->messages.at(index).text); }
    bool exists(const std::string &name) const { return std::filesystem::exists(fixture->path(name)); }
    std::vector<std::string> namesStartingWith(const std::string &prefix) const
    {
        std::vector<std::string> names;
        for (const auto &entry : std::filesystem::directory_iterator(fixture->path("")))
            if (entry.path().filename().string().starts_with(prefix))
                names.push_back(entry.path().filename().string());
        return names;
    }

private slots:
    void init() { fixture = std::make_unique<WindowFixture>(); }
    void cleanup() { fixture.reset(); }

    void anOutsideChangeIsTakenInBeforeTheClose_data()
    {
        QTest::addColumn<bool>("existsAtStart");
        QTest::addColumn<QString>("change"); // what happens to the file while the program runs
        QTest::addRow("appended") << true << "append";
        QTest::addRow("replaced by another file") << true << "replace";
        QTest::addRow("created where none was") << false << "create";
        QTest::addRow("untouched") << true << "";
    }

    // Another program's version is the newer journal: the close files the input on top of it,
    // keeps nothing aside and says nothing.
    void anOutsideChangeIsTakenInBeforeTheClose()
    {
        QFETCH(bool, existsAtStart);
        QFETCH(QString, change);
        if (existsAtStart)
            fixture->writeFile("tormel.tmt", "old");
        TfrmMain &window = fixture->open();
        fixture->messages.clear(); // the very first start's report
        std::string onDisk = existsAtStart ? "old" : "";
        if (change == QStringLiteral("append"))
            onDisk = "old, and a line from a sync tool\r\n";
        if (change == QStringLiteral("replace")) {
            onDisk = "restored from a backup";
            fixture->writeFile("restored", onDisk);
            std::filesystem::rename(fixture->path("restored"), fixture->path("tormel.tmt"));
        }
        if (change == QStringLiteral("create") || change == QStringLiteral("append"))
            fixture->writeFile("tormel.tmt", onDisk);
        fixture->input().replaceAllBytes("typed");

        QVERIFY(window.close());

        QCOMPARE(fixture->readFile("tormel.tmt"), entry97 + "typed\r\n\r\n" + onDisk);
        QVERIFY(fixture->messages.empty());
        QVERIFY(namesStartingWith("tormel.tmt.").empty());
        QVERIFY(fixture->readFile("tormel.ini").find("[MainWindow]") != std::string::npos);
    }

    // While running, the box follows the disk: the next note goes on top of the other
    // program's version, nothing is kept aside and nothing is said.
    void anOutsideChangeWhileRunningIsTakenIn()
    {
        fixture->writeFile("tormel.tmt", "old");
        TfrmMain &window = fixture->open();
        const std::string outside = "[2004/05/16 8:00:00]\r\nfrom the other machine\r\n\r\nold";
        fixture->writeFile("restored", outside);
        std::filesystem::rename(fixture->path("restored"), fixture->path("tormel.tmt"));
        QTRY_COMPARE_WITH_TIMEOUT(textOf(fixture->memory()), outside, saveWait);

        fixture->input().replaceAllBytes("one");
        fixture->item("A3").trigger();
        QTRY_COMPARE_WITH_TIMEOUT(fixture->readFile("tormel.tmt"), entry97 + "one\r\n\r\n" + outside, saveWait);

        QVERIFY(window.close());
        QVERIFY(fixture->messages.empty());
        QVERIFY(namesStartingWith("tormel.tmt.").empty());
        QCOMPARE(fixture->readFile("tormel.tmt"), entry97 + "one\r\n\r\n" + outside);
    }

    // The input goes to a file of its own, byte for byte; the memory file gets the box without
    // it, the draft goes as at any close, and the window closes.
    void aFullMemoryBoxKeepsTheInputInAFileOfItsOwnAndCloses()
    {
        const std::string journal = "[2004/05/16]\r\nfull\r\n\r\n";
        fixture->writeFile("tormel.tmt", journal);
        TfrmMain &window = fixture->open();
        fixture->memory().setCapacity(qsizetype(journal.size()) + 8);
        const std::string input = "\x82\xa0 not UTF-8 \xff\r\nsecond line";
        fixture->input().replaceAllBytes(input);
        QTRY_VERIFY_WITH_TIMEOUT(!fixture->draft().empty(), saveWait);

        QVERIFY(window.close());

        const std::string kept = "tormel.input.20040517-090307.txt";
        QCOMPARE(namesStartingWith("tormel.input."), std::vector<std::string>{kept});
        QCOMPARE(bytes(fixture->readFile(kept)), bytes(input));
        QCOMPARE(fixture->readFile("tormel.tmt"), journal);
        QVERIFY(fixture->draft().empty());
        QCOMPARE(fixture->messages.size(), std::size_t(1));
        QCOMPARE(message(0), inputKeptText + QString::fromStdString(fixture->path(kept)));
        QVERIFY(fixture->readFile("tormel.ini").find("[MainWindow]") != std::string::npos);
    }
};

TORMEL_UI_TEST(KeptAsideTest)
#include "kept_aside_test.moc"
