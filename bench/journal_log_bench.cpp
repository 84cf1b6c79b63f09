// The journal's saves through its change log, with the real JournalKeeper on the offscreen
// platform:
//  1. Ctrl+N at a journal of N MiB: the bytes written (write calls, /proc/self/io's wchar) and
//     the process's CPU (all threads) from the entry's insertion until it is durable in the
//     log, against a C append + fdatasync of the same entry. Paired, in alternating order.
//  2. Typing into the memory box and into the input box, 20 keys a second for S seconds, the
//     saves on their own clock (the log, and the journal's rewrite when due): CPU per key of
//     the whole process, and the bytes written per minute. The two boxes alternate, swapping
//     places each run.
//
//   journal_log_bench [--mib 100] [--runs 5] [--seconds 60] [--typing-mib 10,100]
#include "bench/measures.h"
#include "bench/memory_text.h"

#include "core/files/atomic_write.h"
#include "core/journal/change_log_file.h"
#include "core/journal/memory_entry.h"
#include "core/locations/journal_paths.h"
#include "platform/boxes/text_box.h"
#include "platform/journal/journal_keeper.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace tormel;
using bench::median;
using bench::processCpuMs;

namespace {

// Bytes handed to write calls by this process so far.
long long writtenBytes()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value)
        if (key == "wchar:")
            return value;
    return 0;
}

std::vector<int> parseList(const std::string &list)
{
    std::vector<int> values;
    std::stringstream in(list);
    for (std::string item; std::getline(in, item, ',');)
        values.push_back(std::stoi(item));
    return values;
}

struct Journal {
    std::filesystem::path folder;
    QWidget window;
    TextBox *input = new TextBox(&window);
    TextBox *memory = new TextBox(&window);
    std::unique_ptr<JournalKeeper> keeper;

    // swapped: the keeper takes the lower box as its input box and the upper one as its memory
    // box, so that one and the same widget can be typed into in either role.
    Journal(const std::filesystem::path &where, std::size_t bytes, AutosaveTiming timing, bool swapped = false)
        : folder(where)
    {
        std::filesystem::create_directories(folder / "state");
        writeFileAtomically((folder / "tormel.tmt").string(), bench::memoryText(bytes));
        // The same size: a key repaints what the box shows, and the two are to differ only in
        // what their saves cost.
        input->setGeometry(0, 0, 600, 250);
        memory->setGeometry(0, 250, 600, 250);
        window.resize(600, 500);
        keeper = std::make_unique<JournalKeeper>(
            window, swapped ? *memory : *input, swapped ? *input : *memory,
            [this] {
                JournalPaths paths = journalPathsBeside((folder / "tormel").string());
                paths.state = (folder / "state").string();
                paths.log = (folder / "state/log").string();
                return paths;
            },
            timing);
        keeper->restoreDraft();
        keeper->loadMemoryFile();
        window.show();
        QApplication::processEvents();
    }

    std::uintmax_t logSize() const
    {
        std::error_code error;
        const auto size = std::filesystem::file_size(folder / "state/log", error);
        return error ? 0 : size;
    }
};

// Until the log grew (the entry's append synced) or a bound passed; the event loop sleeps
// between looks.
void waitForLogAfter(Journal &journal, std::uintmax_t before)
{
    QEventLoop loop;
    QElapsedTimer bound;
    bound.start();
    QTimer look;
    look.setInterval(1);
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (journal.logSize() > before || bound.elapsed() > 10000)
            loop.quit();
    });
    look.start();
    loop.exec();
    journal.keeper->waitForRunningSave();
}

void ctrlN(int mib, int runs)
{
    using namespace std::chrono_literals;
    // The log's append at once; the rewrite far away, so that only the append is measured.
    Journal journal(std::filesystem::temp_directory_path() / ("tormel-log-bench-" + std::to_string(::getpid())),
                    std::size_t(mib) << 20, AutosaveTiming{0ms, 0ms, 60s, 600s, 600s});
    const std::string entry = memoryEntry(bench::inputText(200), "2024/05/17 9:03:07");
    const std::string cFile = (journal.folder / "c-append").string();
    const int fd = ::open(cFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    // The same insertion into a box that no journal keeps: what Ctrl+N costs without any save.
    QWidget bareWindow;
    auto *bare = new TextBox(&bareWindow);
    bare->setGeometry(0, 0, 600, 400);
    bare->replaceAllBytes(bench::memoryText(std::size_t(mib) << 20));
    bareWindow.show();
    QApplication::processEvents();
    // The save's own work, as the save's thread does it: one batch (the entry, the input box
    // emptied) appended to the log and synced.
    ChangeLogFile log((journal.folder / "state/core-log").string(), (journal.folder / "tormel.tmt").string());
    log.append({{}, std::string()}, std::nullopt);
    std::vector<double> cpu, cCpu, bytes, cBytes, bareCpu, coreCpu, coreBytes;
    for (int run = 0; run < runs; ++run) {
        const double bareBefore = processCpuMs();
        bare->prependBytes(entry);
        QApplication::processEvents();
        bareCpu.push_back(processCpuMs() - bareBefore);
        {
            const long long coreWrittenBefore = writtenBytes();
            const double coreBefore = bench::threadCpuMs();
            log.append({{{0, 0, entry}}, std::string()}, std::nullopt);
            coreCpu.push_back(bench::threadCpuMs() - coreBefore);
            coreBytes.push_back(double(writtenBytes() - coreWrittenBefore));
        }
        for (const bool program : {run % 2 == 0, run % 2 == 1}) {
            if (program) {
                // The note typed and its draft logged, as before a real Ctrl+N.
                const std::uintmax_t typed = journal.logSize();
                journal.input->replaceAllBytes(bench::inputText(200));
                waitForLogAfter(journal, typed);
            }
            const long long writtenBefore = writtenBytes();
            const double cpuBefore = processCpuMs();
            if (program) {
                const std::uintmax_t before = journal.logSize();
                journal.memory->prependBytes(entry);
                journal.input->clearAll();
                waitForLogAfter(journal, before);
                cpu.push_back(processCpuMs() - cpuBefore);
                bytes.push_back(double(writtenBytes() - writtenBefore));
            } else {
                if (::write(fd, entry.data(), entry.size()) != ssize_t(entry.size()) || ::fdatasync(fd) != 0)
                    std::perror("c append");
                cCpu.push_back(processCpuMs() - cpuBefore);
                cBytes.push_back(double(writtenBytes() - writtenBefore));
            }
        }
        QApplication::processEvents();
    }
    ::close(fd);
    std::printf("| Ctrl+N at %d MiB | %.0f B | %.3f ms | %.3f ms | %.0f B | %.3f ms | %.0f B | %.3f ms | %.1fx | %.1fx |\n",
                mib, median(bytes), median(cpu), median(bareCpu), median(coreBytes), median(coreCpu), median(cBytes),
                median(cCpu), median(bytes) / median(cBytes), median(coreCpu) / median(cCpu));
    std::filesystem::remove_all(journal.folder);
}

struct Typing {
    double cpuPerKeyMs;
    double bytesPerMinute;
};

Typing typeFor(Journal &journal, TextBox &box, int seconds)
{
    box.setFocus();
    box.SendScintilla(QsciScintilla::SCI_GOTOPOS, 0UL);
    QApplication::processEvents();
    const int keys = seconds * 20;
    int sent = 0;
    const long long writtenBefore = writtenBytes();
    const double cpuBefore = processCpuMs();
    QTimer pace;
    pace.setInterval(50);
    QObject::connect(&pace, &QTimer::timeout, [&] {
        const QString text(QChar(u'a' + sent % 26));
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A + sent % 26, Qt::NoModifier, text);
        QApplication::sendEvent(&box, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A + sent % 26, Qt::NoModifier, text);
        QApplication::sendEvent(&box, &release);
        ++sent;
    });
    QEventLoop loop;
    QObject::connect(&pace, &QTimer::timeout, &loop, [&] {
        if (sent >= keys)
            loop.quit();
    });
    pace.start();
    loop.exec();
    pace.stop();
    journal.keeper->waitForRunningSave();
    const double cpu = processCpuMs() - cpuBefore;
    const double bytes = double(writtenBytes() - writtenBefore);
    // What it typed goes, so that each run types into the same text.
    journal.keeper->makeJournalCurrent();
    return {cpu / keys, bytes * 60 / seconds};
}

// The same widget (the lower box) typed into as the memory box, holding the journal, and as the
// input box, holding only what is typed: two windows, one with the roles swapped, so that the
// widget's place and size are the same; the memory box's page full of text costs its repaint.
void typing(int mib, int runs, int seconds)
{
    const auto folder = std::filesystem::temp_directory_path() / ("tormel-typing-bench-" + std::to_string(::getpid()));
    Journal journal(folder / "memory", std::size_t(mib) << 20, AutosaveTiming{});
    Journal swapped(folder / "input", std::size_t(mib) << 20, AutosaveTiming{}, true);
    std::vector<double> memoryKey, inputKey, ratio, memoryBytes, inputBytes;
    for (int run = 0; run < runs; ++run) {
        Typing memory{}, input{};
        for (const bool intoMemory : {run % 2 == 0, run % 2 == 1}) {
            if (intoMemory)
                memory = typeFor(journal, *journal.memory, seconds);
            else
                input = typeFor(swapped, *swapped.memory, seconds);
        }
        memoryKey.push_back(memory.cpuPerKeyMs);
        inputKey.push_back(input.cpuPerKeyMs);
        ratio.push_back(memory.cpuPerKeyMs / input.cpuPerKeyMs);
        memoryBytes.push_back(memory.bytesPerMinute);
        inputBytes.push_back(input.bytesPerMinute);
    }
    std::printf("| typing at %d MiB, %d s | %.2f ms | %.2f ms | %.2fx (%.2f-%.2f) | %.1f MiB | %.2f MiB |\n", mib, seconds,
                median(memoryKey), median(inputKey), median(ratio), *std::min_element(ratio.begin(), ratio.end()),
                *std::max_element(ratio.begin(), ratio.end()), median(memoryBytes) / (1 << 20),
                median(inputBytes) / (1 << 20));
    std::filesystem::remove_all(folder);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int mib = int(bench::numberOption(argc, argv, "--mib", 100));
    const int runs = int(bench::numberOption(argc, argv, "--runs", 5));
    const int seconds = int(bench::numberOption(argc, argv, "--seconds", 60));
    std::vector<int> typingSizes{10, 100};
    for (int i = 1; i + 1 < argc; i += 2)
        if (std::string(argv[i]) == "--typing-mib")
            typingSizes = parseList(argv[i + 1]);

    std::printf("| Ctrl+N | program: bytes written | program: CPU, insertion until durable | the insertion alone, no journal | the log's append: bytes | the log's append: CPU | C append+fdatasync: bytes | C: CPU | bytes ratio | append CPU ratio |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    ctrlN(mib, runs);
    std::printf("\n| typing | memory box: CPU per key | input box: CPU per key | ratio (range) | memory box: written per minute | input box: written per minute |\n");
    std::printf("|---|---:|---:|---:|---:|---:|\n");
    for (const int size : typingSizes)
        typing(size, runs, seconds);
    return 0;
}
