#include "tests/ui/ui_test.h"
#include "tests/ui/window_fixture.h"

#include <csignal>
#include <filesystem>

using namespace tormel;
using namespace tormel::uitest;

namespace {

const std::string entry97 = "[2004/05/17 9:03:07]\r\n";

} // namespace

// The close writes everything before it says anything, a close request during its messages
// finishes it, and a session checkpoint is no close.
class CloseOrderTest : public QObject {
    Q_OBJECT

    std::unique_ptr<WindowFixture> fixture;

private slots:
    void init() { fixture = std::make_unique<WindowFixture>(); }
    void cleanup() { fixture.reset(); }

    void everyWriteComesBeforeTheFirstMessage_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("memoryFile");   // where the journal must be at the first message
        QTest::addColumn<QString>("settingsFile"); // where the settings must be, or empty
        QTest::addColumn<int>("messageCount");
        QTest::addRow("memory file kept aside") << "cut at a NUL" << "tormel.tmt" << "tormel.ini" << 1;
        QTest::addRow("memory fallback") << "folder in the memory file's place" << "cwd/tormel.tmt" << "" << 1;
        QTest::addRow("settings fallback") << "folder in the settings file's place" << "tormel.tmt"
                                           << "config/tormel.ini" << 1;
        QTest::addRow("kept aside and settings fallback") << "both" << "tormel.tmt" << "config/tormel.ini" << 2;
    }

    void everyWriteComesBeforeTheFirstMessage()
    {
        QFETCH(QString, fault);
        QFETCH(QString, memoryFile);
        QFETCH(QString, settingsFile);
        QFETCH(int, messageCount);
        const bool cut = fault == QStringLiteral("cut at a NUL") || fault == QStringLiteral("both");
        fixture->writeFile("tormel.tmt", cut ? std::string("old\0rest", 8) : std::string("old"));
        TfrmMain &window = fixture->open();
        if (fault == QStringLiteral("folder in the memory file's place")) {
            std::filesystem::remove(fixture->path("tormel.tmt"));
            std::filesystem::create_directory(fixture->path("tormel.tmt"));
            std::filesystem::create_directory(fixture->path("cwd"));
            QDir::setCurrent(QString::fromStdString(fixture->path("cwd")));
        }
        if (fault == QStringLiteral("folder in the settings file's place") || fault == QStringLiteral("both"))
            std::filesystem::create_directory(fixture->path("tormel.ini"));
        fixture->input().replaceAllBytes("typed");

        std::string journalAtMessage, settingsAtMessage;
        int shown = 0;
        setMessageBoxSeam([&](const MessageBoxRequest &) {
            if (shown++ == 0) {
                journalAtMessage = fixture->readFile(memoryFile.toStdString());
                if (!settingsFile.isEmpty())
                    settingsAtMessage = fixture->readFile(settingsFile.toStdString());
            }
            return MessageAnswer::Ok;
        });
        QVERIFY(window.close());

        QCOMPARE(shown, messageCount);
        QCOMPARE(journalAtMessage, entry97 + "typed\r\n\r\nold");
        if (!settingsFile.isEmpty())
            QVERIFY(settingsAtMessage.find("[Font2]\r\nName=FixedSys\r\nSize=14\r\nStyle=0\r\n") != std::string::npos);
    }

    // SIGINT while a message is open: the rest are skipped. (A second close request of the
    // window itself Qt keeps from the closing window; a signal comes through the event loop.)
    void aSignalDuringAMessageFinishesTheClose()
    {
        fixture->writeFile("tormel.tmt", std::string("old\0rest", 8));
        TfrmMain &window = fixture->open();
        std::filesystem::create_directory(fixture->path("tormel.ini"));
        fixture->input().replaceAllBytes("typed");
        int shown = 0;
        setMessageBoxSeam([&](const MessageBoxRequest &) {
            ++shown;
            ::raise(SIGINT);
            QTest::qWait(200); // the message's own event loop, where the signal arrives
            return MessageAnswer::Ok;
        });
        QVERIFY(window.close());
        QCOMPARE(shown, 1);
        QCOMPARE(fixture->readFile("tormel.tmt"), entry97 + "typed\r\n\r\nold");
        QVERIFY(fixture->readFile("config/tormel.ini").find("[MainWindow]") != std::string::npos);
    }

    // The session manager's checkpoint writes and moves nothing; the later close does it all,
    // with what changed after the checkpoint.
    void aCheckpointIsNoClose()
    {
        fixture->writeFile("tormel.tmt", "old");
        TfrmMain &window = fixture->open();
        window.show();
        fixture->memory().prependBytes("by hand ");
        fixture->input().replaceAllBytes("typed");

        window.SaveCheckpoint();
        QCOMPARE(fixture->readFile("tormel.tmt"), std::string("by hand old"));
        QCOMPARE(fixture->draft(), std::string("typed"));
        QVERIFY(fixture->readFile("tormel.ini").find("Width=300\r\nHeight=287\r\n") != std::string::npos);
        QCOMPARE(bytes(textOf(fixture->input())), QByteArray("typed"));
        QVERIFY(fixture->messages.empty());

        window.resize(420, 330);
        QVERIFY(window.close());
        QCOMPARE(fixture->readFile("tormel.tmt"), entry97 + "typed\r\n\r\nby hand old");
        QVERIFY(fixture->readFile("tormel.ini").find("Width=420\r\nHeight=330\r\n") != std::string::npos);
        QVERIFY(fixture->draft().empty());
    }
};

TORMEL_UI_TEST(CloseOrderTest)
#include "close_order_test.moc"
