/*
 * Checks which QT_QPA_PLATFORM value requestPlatform() leaves in the environment for a given user
 * choice and X display. Each data row runs through one test body, which sets up both variables,
 * makes the call and reads the result back. A marker string stands for a missing variable in
 * inputs and expectations alike.
 */
#include "tests/ui/ui_test.h"

#include "platform/desktop/window_system.h"
#include "tests/core/environment_variable.h"

#include <cstdlib>
#include <optional>
#include <string>

using namespace tormel;
using tormel::test::EnvironmentVariable;

namespace {

// QString() compares equal to an empty string, so absence needs a visible text of its own.
const QString unset = QStringLiteral("(unset)");

std::optional<std::string> valueOrUnset(const QString &value)
{
    if (value == unset)
        return std::nullopt;
    return value.toStdString();
}

} // namespace

class WindowSystemTest : public QObject {
    Q_OBJECT

private slots:
    void platformAskedForBeforeStart_data()
    {
        QTest::addColumn<QString>("userChoice");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("expected");
        QTest::addRow("unset, X display: X11 first, Wayland if it fails")
            << unset << QStringLiteral(":0") << QStringLiteral("xcb;wayland");
        QTest::addRow("unset, no X display: Qt's own choice") << unset << unset << unset;
        // QString() is not the marker, so valueOrUnset returns an empty string here, not nullopt.
        QTest::addRow("unset, empty X display: Qt's own choice") << unset << QString() << unset;
        QTest::addRow("user chose wayland: kept") << QStringLiteral("wayland") << QStringLiteral(":0")
                                                  << QStringLiteral("wayland");
        QTest::addRow("user chose offscreen: kept") << QStringLiteral("offscreen") << QStringLiteral(":0")
                                                    << QStringLiteral("offscreen");
        QTest::addRow("user set it empty, as good as unset")
            << QString() << QStringLiteral(":0") << QStringLiteral("xcb;wayland");
    }

    void platformAskedForBeforeStart()
    {
        QFETCH(QString, userChoice);
        QFETCH(QString, display);
        QFETCH(QString, expected);
        EnvironmentVariable platform("QT_QPA_PLATFORM", valueOrUnset(userChoice));
        EnvironmentVariable xDisplay("DISPLAY", valueOrUnset(display));
        requestPlatform();
        const char *asked = std::getenv("QT_QPA_PLATFORM");
        // getenv returns null for a missing variable; mapping that to the marker makes a row
        // expecting unset fail on an empty value.
        QCOMPARE(asked ? QString::fromLocal8Bit(asked) : unset, expected);
    }
};

TORMEL_UI_TEST(WindowSystemTest)
#include "window_system_test.moc"
