#include "platform/journal/autosave.h"
#include "tests/ui/ui_test.h"

#include <QElapsedTimer>

#include <chrono>

using namespace std::chrono_literals;
using namespace tormel;
using namespace tormel::uitest;

// When the save while running falls due, whatever the pace of the changes.
class AutosaveTest : public QObject {
    Q_OBJECT

private slots:
    // Notes added less than a quiet period apart, each typed and then appended: they reach the
    // disk while the series goes on, not only once it stops (here the longest wait is far
    // beyond the series, so only the quiet period can make a save due).
    void notesInQuickSuccessionAreSavedWhileTheyKeepComing()
    {
        int memorySaves = 0;
        Autosave autosave(
            nullptr,
            [&memorySaves](int parts) {
                if (parts & Autosave::MemoryBox)
                    ++memorySaves;
                return Autosave::Job([] {});
            },
            AutosaveTiming{50ms, 60s, 60s});
        QElapsedTimer series;
        series.start();
        while (series.elapsed() < 300) {
            autosave.changed(Autosave::InputBox);
            autosave.changed(Autosave::MemoryBox);
            autosave.changed(Autosave::InputBox);
            QTest::qWait(10);
        }
        QVERIFY2(memorySaves >= 1, "no save while notes kept coming");
        autosave.waitForRunningSave();
    }
};

TORMEL_UI_TEST(AutosaveTest)
#include "autosave_test.moc"
