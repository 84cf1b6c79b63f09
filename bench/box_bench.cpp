// The memory box alone, with a journal of a given size: one measurement a process, so that
// each has its own peak memory; bench/box_bench.py runs them in pairs and reports the ratios.
//
//   box_bench typing --mib 100 --at top|end --keys 40 [--reported-after 1]
//       GUI-thread CPU per key typed at the top or into an old entry near the end, each key
//       handled and painted. --reported-after 1 has Scintilla report every change after it
//       is made, as it does by default: QScintilla then counts the text up to each change.
//   box_bench wrap --mib 100 --wrap 0|1 [--note-at-ms 2000] [--document-cache 1]
//       The journal into a shown box, wrapped or not, until the program is idle (its CPU
//       time has stopped growing): CPU, wall time, peak resident memory; with --note-at-ms
//       an entry goes in at the top that long after the start; --document-cache 1 keeps the
//       layout of every line, as QScintilla sets it for wrapping.
//   box_bench note --mib 100 [--long-line-mib 8]
//       The box loaded, shown and idle; then an entry at the top, as Ctrl+N puts it, until
//       idle again: GUI-thread CPU and the event loop's longest stall. With an accessibility
//       bus (QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 on xcb) the screen reader's index is in it.
//       --index-when-asked 1 drops the index after the load, so that the entry builds it, as
//       it did before the box kept one. --long-line-mib puts one line of that size in the middle of the journal; the start's
//       longest stall and an accessibility question's answer time are reported too.
#include "bench/measures.h"
#include "bench/memory_text.h"

#include "platform/boxes/text_box.h"

#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <fstream>
#include <string>

using namespace tormel;
using bench::numberOption;
using bench::processCpuMs;
using bench::threadCpuMs;

namespace {

double peakRssMib()
{
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == "VmHWM:") {
            double kib = 0;
            status >> kib;
            return kib / 1024;
        }
    }
    return 0;
}

// Runs the event loop until the CPU time has grown by less than 5 ms over half a second.
// Returns the longest gap between two turns of the loop, in ms, and sets the moment the
// work ended.
struct Idle {
    double longestStallMs = 0;
    double endedCpuMs = 0;
    double endedWallMs = 0;
};

Idle runUntilIdle(const QElapsedTimer &wall, double (*clock)())
{
    Idle idle;
    double markCpu = clock(), markWall = double(wall.nsecsElapsed()) / 1e6;
    idle.endedCpuMs = markCpu, idle.endedWallMs = markWall;
    double last = markWall;
    for (;;) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        const double now = double(wall.nsecsElapsed()) / 1e6;
        idle.longestStallMs = std::max(idle.longestStallMs, now - last);
        last = now;
        const double cpu = clock();
        if (cpu - markCpu > 5) {
            markCpu = cpu, markWall = now;
            idle.endedCpuMs = cpu, idle.endedWallMs = now;
        } else if (now - markWall > 500) {
            return idle;
        }
        QTest::qWait(10);
    }
}

std::string journalFor(int argc, char **argv)
{
    const auto mib = std::size_t(numberOption(argc, argv, "--mib", 100));
    const auto longLine = std::size_t(numberOption(argc, argv, "--long-line-mib", 0));
    std::string journal = bench::memoryText(mib << 20);
    if (longLine > 0) {
        // One pasted blob without line breaks, in the middle of the journal.
        std::string line = bench::inputText(longLine << 20);
        for (char &c : line)
            if (c == '\r' || c == '\n')
                c = ' ';
        journal.insert(journal.find("\r\n", journal.size() / 2) + 2, line + "\r\n");
    }
    return journal;
}

struct Window {
    QWidget window;
    TextBox *box = new TextBox(&window);
    Window()
    {
        window.resize(600, 500);
        box->setGeometry(0, 0, 600, 500);
        // A blinking caret would keep the program from ever being idle.
        box->SendScintilla(QsciScintillaBase::SCI_SETCARETPERIOD, 0UL);
    }
};

const std::string entry = "[2027/01/02 10:00:00]\r\n" + bench::inputText(178) + "\r\n\r\n";

int typing(int argc, char **argv)
{
    Window w;
    const std::string journal = journalFor(argc, argv);
    const int keys = int(numberOption(argc, argv, "--keys", 40));
    bool atEnd = false;
    for (int i = 1; i + 1 < argc; ++i)
        atEnd = atEnd || (std::string_view(argv[i]) == "--at" && std::string_view(argv[i + 1]) == "end");
    if (numberOption(argc, argv, "--reported-after", 0))
        w.box->SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK, long(QsciScintillaBase::SC_MODEVENTMASKALL));
    w.box->replaceAllBytes(journal);
    w.window.show();
    w.box->setFocus();
    if (atEnd) {
        const long line = w.box->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT) - 20;
        w.box->SendScintilla(QsciScintillaBase::SCI_GOTOLINE, static_cast<unsigned long>(line));
    }
    QElapsedTimer wall;
    wall.start();
    runUntilIdle(wall, threadCpuMs);
    const double start = threadCpuMs();
    for (int i = 0; i < keys; ++i) {
        QTest::keyClick(w.box, i % 8 == 7 ? Qt::Key_Space : Qt::Key_A);
        w.box->repaint();
        QApplication::processEvents();
    }
    std::printf("key_ms %.4f\n", (threadCpuMs() - start) / keys);
    return 0;
}

int wrap(int argc, char **argv)
{
    const std::string journal = journalFor(argc, argv);
    const double emptyRss = peakRssMib();
    Window w;
    w.box->wrapLines(numberOption(argc, argv, "--wrap", 1) != 0);
    if (numberOption(argc, argv, "--document-cache", 0))
        w.box->SendScintilla(QsciScintillaBase::SCI_SETLAYOUTCACHE, long(QsciScintillaBase::SC_CACHE_DOCUMENT));
    const long noteAt = numberOption(argc, argv, "--note-at-ms", -1);
    QElapsedTimer wall;
    wall.start();
    const double start = processCpuMs();
    w.box->replaceAllBytes(journal);
    w.window.show();
    if (noteAt >= 0)
        QTimer::singleShot(int(noteAt), w.box, [&] { w.box->prependBytes(entry); });
    Idle idle = runUntilIdle(wall, processCpuMs);
    while (noteAt >= 0 && idle.endedWallMs < double(noteAt))
        idle = runUntilIdle(wall, processCpuMs);
    std::printf("cpu_ms %.1f\nwall_ms %.1f\nrss_mib %.1f\nempty_rss_mib %.1f\nstall_ms %.1f\n",
                idle.endedCpuMs - start, idle.endedWallMs, peakRssMib(), emptyRss, idle.longestStallMs);
    return 0;
}

int note(int argc, char **argv)
{
    const std::string journal = journalFor(argc, argv);
    Window w;
    w.box->wrapLines(numberOption(argc, argv, "--wrap", 0) != 0);
    QElapsedTimer wall;
    wall.start();
    w.box->replaceAllBytes(journal);
    w.window.show();
    const Idle started = runUntilIdle(wall, threadCpuMs);
    std::printf("accessible %d\nstart_stall_ms %.1f\n", int(QAccessible::isActive()), started.longestStallMs);
    if (numberOption(argc, argv, "--index-when-asked", 0))
        w.box->SendScintilla(QsciScintillaBase::SCI_RELEASELINECHARACTERINDEX,
                             long(QsciScintillaBase::SC_LINECHARACTERINDEX_UTF16));
    // The entry, its repaint and the events it posted: the idle wait's own polling would
    // swamp a change this small.
    const double before = threadCpuMs();
    QElapsedTimer noteWall;
    noteWall.start();
    w.box->prependBytes(entry);
    w.box->repaint();
    QApplication::processEvents();
    QApplication::processEvents();
    const double noteMs = threadCpuMs() - before;
    const double inserted = double(noteWall.nsecsElapsed()) / 1e6;
    const Idle noted = runUntilIdle(wall, threadCpuMs);
    std::printf("note_ms %.2f\nnote_stall_ms %.1f\n", noteMs, std::max(inserted, noted.longestStallMs));
    if (QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(w.box)) {
        QElapsedTimer asked;
        asked.start();
        int from = 0, to = 0;
        const int middle = accessible->textInterface()->characterCount() / 2;
        const QString line = accessible->textInterface()->textAtOffset(middle, QAccessible::LineBoundary, &from, &to);
        std::printf("answer_ms %.1f\nanswer_chars %lld\n", double(asked.nsecsElapsed()) / 1e6,
                    static_cast<long long>(line.size()));
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const std::string_view what = argc > 1 ? argv[1] : "";
    // The options after the measurement's name, as numberOption reads them: in pairs.
    if (what == "typing")
        return typing(argc - 1, argv + 1);
    if (what == "wrap")
        return wrap(argc - 1, argv + 1);
    if (what == "note")
        return note(argc - 1, argv + 1);
    std::fprintf(stderr, "usage: box_bench typing|wrap|note [--mib N] ...\n");
    return 2;
}
