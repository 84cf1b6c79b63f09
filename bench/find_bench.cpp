// Find and word wrap as the window sees them, on the offscreen platform.
//  - The longest stall of the event loop while a 6-character word is typed into the find
//    field over a journal of the given size: each key's own handling, and every turn the
//    search and the count take afterwards (a 1 ms heartbeat timer sees the gaps).
//  - The whole interaction at the default rules: a rare word that is only near the end pasted
//    into the field, then Enter, until the program is idle: CPU time against grep -c -F and
//    grep -c -i -F over the same bytes, paired run by run.
//  - The longest stall while F3 and Shift+F3 look for a word found nowhere in a journal of
//    --f3-mib (1 GiB), and while a romaji word of 32,766 characters is pasted.
//  - Word wrap: the start (the journal into a shown box, first paint) and typing per key in
//    the input box, with wrap on against wrap off, paired run by run, the order swapped each
//    run. The wrapping of the journal's lines out of view, done between events afterwards,
//    is not in these figures (see BENCHMARKS.md).
//
//   find_bench [--mib 100] [--runs 5] [--keys 100] [--f3-mib 1024]
#include "bench/measures.h"
#include "bench/memory_text.h"

#include "platform/find/find_bar.h"
#include "platform/find/journal_search.h"
#include "platform/boxes/text_box.h"

#include "core/search/romaji_reading.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <ctime>
#include <filesystem>
#include <fstream>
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

// A box holding the journal and the find bar over it, shown, the bar open as Ctrl+F opens it.
struct SearchWindow {
    // Without rules, the bar's own defaults.
    explicit SearchWindow(const std::string &journal, std::optional<SearchRules> rules = std::nullopt)
    {
        window.resize(600, 500);
        box->setGeometry(0, 0, 600, 500);
        box->replaceAllBytes(journal);
        if (rules)
            bar->setRules(*rules);
        window.show();
        QApplication::processEvents();
        search.openOnSelection();
    }

    QWidget window;
    TextBox *box = new TextBox(&window);
    FindBar *bar = new FindBar(&window);
    JournalSearch search{box, bar};
};

double longestStallTyping(const std::string &journal, const QString &word)
{
    SearchWindow shown(journal);
    FindBar *bar = shown.bar;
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

// grep's CPU time (user and system) on a file, in ms.
double grepMs(const std::vector<std::string> &arguments)
{
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        std::vector<char *> argv;
        for (const std::string &argument : arguments)
            argv.push_back(const_cast<char *>(argument.c_str()));
        argv.push_back(nullptr);
        if (!std::freopen("/dev/null", "w", stdout))
            _exit(126);
        execvp("grep", argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// Runs the event loop until the search has nothing left to do (the bar's figures final).
void runUntilIdle(QWidget &bar)
{
    QElapsedTimer clock;
    clock.start();
    auto *status = bar.findChild<QLabel *>(QStringLiteral("findStatus"));
    do {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    } while (status->text().endsWith(QStringLiteral("…")) && clock.elapsed() < 60000);
}

// Paste, then Enter: CPU time of the whole process until the program is idle.
double pasteAndEnterMs(const std::string &journal, const QString &word)
{
    SearchWindow shown(journal);
    FindBar *bar = shown.bar;
    const double before = processCpuMs();
    bar->field()->setText(word);
    runUntilIdle(*bar);
    QTest::keyClick(bar->field(), Qt::Key_Return);
    runUntilIdle(*bar);
    return processCpuMs() - before;
}

// The longest stall while F3 (or Shift+F3) looks for a word that is nowhere, pressed as soon
// as the word is in, and again after the count has ended.
double longestStallMoving(FindBar *bar, JournalSearch &search, bool forward)
{
    bar->field()->setText(QStringLiteral("zqxwvu"));
    double longest = 0;
    for (int press = 0; press < 2; ++press) {
        QElapsedTimer key;
        key.start();
        forward ? search.findNext() : search.findPrevious();
        longest = std::max(longest, double(key.nsecsElapsed()) / 1e6);
        longest = std::max(longest, longestGapWhileRunning(1500));
    }
    return longest;
}

// The longest stall while a romaji word of 32,766 characters is pasted into the field.
double longestStallLongRomaji(const std::string &journal)
{
    SearchWindow shown(journal, SearchRules{true, true, false, true});
    FindBar *bar = shown.bar;
    QString word;
    while (word.size() < 32766)
        word += QStringLiteral("Ka");
    QElapsedTimer key;
    key.start();
    bar->field()->setText(word);
    double longest = double(key.nsecsElapsed()) / 1e6;
    longest = std::max(longest, longestGapWhileRunning(1000));
    key.start();
    bar->field()->setText(word.left(32765));
    const double again = double(key.nsecsElapsed()) / 1e6;
    std::printf("  (first paste %.1f ms, the next change %.1f ms)\n", longest, again);
    longest = std::max(longest, again);
    return std::max(longest, longestGapWhileRunning(1000));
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

    {
        // A rare word only near the end, at the default rules (case and width ignored).
        std::string withWord = journal;
        withWord.replace(withWord.size() - 200, 4, "ZQXW");
        const std::string file = (std::filesystem::temp_directory_path() / "tormel-find-bench.tmt").string();
        std::ofstream(file, std::ios::binary) << withWord;
        grepMs({"grep", "-c", "-F", "warm", file});
        std::vector<double> ours, plain, folded, plainRatios, foldedRatios;
        for (int run = 0; run < runs; ++run) {
            plain.push_back(grepMs({"grep", "-c", "-F", "zqxw", file}));
            folded.push_back(grepMs({"grep", "-c", "-i", "-F", "zqxw", file}));
            ours.push_back(pasteAndEnterMs(withWord, QStringLiteral("zqxw")));
            plainRatios.push_back(ours.back() / std::max(plain.back(), 1e-3));
            foldedRatios.push_back(ours.back() / std::max(folded.back(), 1e-3));
        }
        std::filesystem::remove(file);
        auto spread = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            return std::pair{v.front(), v.back()};
        };
        std::printf("paste and Enter at %zu MiB: ours %.1f ms, grep -c -F %.1f ms, grep -c -i -F %.1f ms; "
                    "ratio %.2f (%.2f-%.2f) to -F, %.2f (%.2f-%.2f) to -i -F (medians of %d)\n",
                    mib, median(ours), median(plain), median(folded), median(plainRatios), spread(plainRatios).first,
                    spread(plainRatios).second, median(foldedRatios), spread(foldedRatios).first,
                    spread(foldedRatios).second, runs);
    }
    {
        const auto big = std::size_t(bench::numberOption(argc, argv, "--f3-mib", 1024));
        SearchWindow shown(bench::memoryText(big << 20));
        FindBar *bar = shown.bar;
        JournalSearch &search = shown.search;
        std::vector<double> forward, backward;
        for (int run = 0; run < runs; ++run) {
            forward.push_back(longestStallMoving(bar, search, true));
            backward.push_back(longestStallMoving(bar, search, false));
        }
        std::printf("F3 / Shift+F3 for a word found nowhere at %zu MiB: longest stall %.1f / %.1f ms (median of %d)\n",
                    big, median(forward), median(backward), runs);
    }
    if (!RomajiReading::missing(RomajiReading::debianDictionary)) {
        std::vector<double> stalls;
        for (int run = 0; run < runs; ++run)
            stalls.push_back(longestStallLongRomaji(journal));
        std::printf("romaji word of 32766 characters at %zu MiB: longest stall %.1f ms (median of %d)\n", mib,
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
