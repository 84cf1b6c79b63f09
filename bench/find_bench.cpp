// Find and word wrap as the window sees them, on the offscreen platform.
//  - The longest stall of the event loop while a 6-character word is typed into the find
//    field over a journal of the given size: each key's own handling, and every turn the
//    search and the count take afterwards (a 1 ms heartbeat timer sees the gaps).
//  - Word wrap: the start (the journal into a shown box, first paint) and typing per key in
//    the input box, with wrap on against wrap off, paired run by run, the order swapped each
//    run. The wrapping of the journal's lines out of view, done between events afterwards,
//    is not in these figures (see BENCHMARKS.md).
//
//   find_bench [--mib 100] [--runs 5] [--keys 100]
#include "bench/measures.h"
#include "bench/memory_text.h"

#include "platform/find/find_bar.h"
#include "platform/find/journal_search.h"
#include "platform/boxes/text_box.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

using namespace tormel;
using bench::median;
using bench::processCpuMs;

namespace {

// Runs the event loop for a while; the longest gap between two heartbeats, in ms.
double longestGapWhileRunning(int ms)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.elapsed(), longest = 0;
    QTimer heartbeat;
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        longest = std::max(longest, clock.elapsed() - last);
        last = clock.elapsed();
    });
    heartbeat.start(1);
    while (clock.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    return double(longest);
}

double longestStallTyping(const std::string &journal, const QString &word)
{
    QWidget window;
    window.resize(600, 500);
    auto *box = new TextBox(&window);
    box->setGeometry(0, 0, 600, 500);
    box->replaceAllBytes(journal);
    auto *bar = new FindBar(&window);
    JournalSearch search(box, bar);
    window.show();
    QApplication::processEvents();
    search.openOnSelection();
    double longest = 0;
    QElapsedTimer key;
    for (const QChar c : word) {
        key.start();
        // Each character as an input method commits it: Japanese has no keys of its own.
        QInputMethodEvent committed;
        committed.setCommitString(QString(c));
        QApplication::sendEvent(bar->field(), &committed);
        longest = std::max(longest, double(key.nsecsElapsed()) / 1e6);
        longest = std::max(longest, longestGapWhileRunning(150));
    }
    return longest;
}

struct WrapRun {
    double startMs = 0;
    double keyMs = 0;
};

// The window's two boxes, the journal in the lower one; typing goes into the upper one, as
// it does in the program. The lines out of view are wrapped between events afterwards, which
// this run does not wait for: the start is the journal in, shown and painted once.
WrapRun wrapRun(const std::string &journal, bool wrap, int keys)
{
    WrapRun run;
    QWidget window;
    window.resize(600, 500);
    auto *input = new TextBox(&window);
    auto *memory = new TextBox(&window);
    input->setGeometry(0, 0, 600, 100);
    memory->setGeometry(0, 100, 600, 400);
    input->wrapLines(wrap);
    memory->wrapLines(wrap);
    const double start = processCpuMs();
    memory->replaceAllBytes(journal);
    window.show();
    memory->repaint();
    input->repaint();
    run.startMs = processCpuMs() - start;
    input->setFocus();
    const double typing = processCpuMs();
    for (int i = 0; i < keys; ++i) {
        QTest::keyClick(input, i % 20 == 19 ? Qt::Key_Space : Qt::Key_A);
        input->repaint();
    }
    run.keyMs = (processCpuMs() - typing) / keys;
    return run;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const auto mib = std::size_t(bench::numberOption(argc, argv, "--mib", 100));
    const int runs = int(bench::numberOption(argc, argv, "--runs", 5));
    const int keys = int(bench::numberOption(argc, argv, "--keys", 100));
    const std::string journal = bench::memoryText(mib << 20);

    for (const QString &word : {QStringLiteral("東京駅で待ち"), QStringLiteral("zqxwvu")}) {
        std::vector<double> stalls;
        for (int run = 0; run < runs; ++run)
            stalls.push_back(longestStallTyping(journal, word));
        std::printf("find %s at %zu MiB: longest stall %.1f ms (median of %d)\n", word.toUtf8().constData(), mib,
                    median(stalls), runs);
    }

    std::vector<double> startRatios, keyRatios, startsOff, startsOn, keysOff, keysOn;
    for (int run = 0; run < runs; ++run) {
        WrapRun off, on;
        if (run % 2) {
            on = wrapRun(journal, true, keys);
            off = wrapRun(journal, false, keys);
        } else {
            off = wrapRun(journal, false, keys);
            on = wrapRun(journal, true, keys);
        }
        startsOff.push_back(off.startMs), startsOn.push_back(on.startMs);
        keysOff.push_back(off.keyMs), keysOn.push_back(on.keyMs);
        startRatios.push_back(on.startMs / std::max(off.startMs, 1e-3));
        keyRatios.push_back(on.keyMs / std::max(off.keyMs, 1e-3));
    }
    std::printf("wrap at %zu MiB: start %.1f ms off, %.1f ms on, ratio %.2f; per key %.3f ms off, %.3f ms on, ratio %.2f\n",
                mib, median(startsOff), median(startsOn), median(startRatios), median(keysOff), median(keysOn),
                median(keyRatios));
    return 0;
}
