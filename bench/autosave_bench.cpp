// The running save as the window sees it, on the offscreen platform: how long the GUI thread
// is held by one save (the snapshot of both boxes, then the hand-over to the save's thread),
// and what typing into the input box costs per key while a save's thread writes the journal,
// against the same typing with no save running. The two typing runs alternate, and swap
// places each run, so each pair sees the same load on the machine; the figures are medians.
//
//   autosave_bench [--sizes 0,100] [--runs 7] [--keys 200]     (sizes in MiB)
#include "bench/measures.h"
#include "bench/memory_text.h"

#include "core/journal/journal_saves.h"
#include "core/journal/memory_file.h"
#include "platform/journal/autosave.h"
#include "platform/journal/box_snapshot.h"
#include "platform/boxes/text_box.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace tormel;
using bench::median;
using bench::threadCpuMs;

namespace {

double wallMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::vector<int> parseSizes(const std::string &list)
{
    std::vector<int> sizes;
    std::stringstream in(list);
    for (std::string item; std::getline(in, item, ',');)
        sizes.push_back(std::stoi(item));
    return sizes;
}

// What the program's snapshot holds: copies of both boxes.
struct Copies {
    std::optional<std::string> memory;
    std::optional<std::string> draft;
};

struct Boxes {
    QWidget window;
    TextBox *input = new TextBox(&window);
    TextBox *memory = new TextBox(&window);

    explicit Boxes(std::size_t memoryBytes)
    {
        input->setGeometry(0, 0, 600, 100);
        memory->setGeometry(0, 100, 600, 400);
        window.resize(600, 500);
        memory->replaceAllBytes(bench::memoryText(memoryBytes));
        window.show();
        input->setFocus();
        QApplication::processEvents();
    }
};

// What a Ctrl+N leaves behind: an entry inserted at the top, the box's gap there.
void appendEntry(Boxes &boxes)
{
    boxes.memory->prependBytes("[2024/05/17 9:03:07]\r\n" + bench::inputText(200) + "\r\n\r\n");
}

void typeKeys(Boxes &boxes, int keys)
{
    for (int i = 0; i < keys; ++i) {
        const QString text(QChar(u'a' + i % 26));
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A + i % 26, Qt::NoModifier, text);
        QApplication::sendEvent(boxes.input, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A + i % 26, Qt::NoModifier, text);
        QApplication::sendEvent(boxes.input, &release);
        QApplication::processEvents(); // the repaint belongs to the key's cost
    }
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<int> sizes{0, 100};
    int runs = 7;
    int keys = 200;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--sizes")
            sizes = parseSizes(argv[i + 1]);
        else if (option == "--runs")
            runs = std::atoi(argv[i + 1]);
        else if (option == "--keys")
            keys = std::atoi(argv[i + 1]);
    }
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("tormel-autosave-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string memoryPath = folder / "tormel.tmt";
    // The program's save: the log, the memory file's check for a version not its own, then the
    // rewrite. One save at a time uses it, as in the program.
    MemoryFile memoryFile([&folder] { return journalPathsBeside((folder / "tormel").string()); });
    ChangeLogFile log((folder / "log").string(), memoryPath);
    const auto saveTheJournal = [&memoryFile, &log](const Copies &copies) {
        JournalSave save;
        save.batch.input = copies.draft;
        save.memory = BoxBytes{*copies.memory, {}};
        saveJournal(memoryFile, log, save, [](KeptAside) {});
    };

    std::printf("| memory box | save: GUI thread ms | save: written by its thread, wall ms | typing CPU µs/key, no save | typing CPU µs/key, save running | ratio |\n");
    std::printf("|---|---:|---:|---:|---:|---:|\n");
    for (const int mib : sizes) {
        Boxes boxes(std::size_t(mib) << 20);
        std::vector<double> guiMs, writeMs, quietKey, busyKey, ratios;
        int snapshots = 0;
        std::shared_ptr<Copies> last;
        std::string spare;
        Autosave autosave(nullptr, [&](int) {
            ++snapshots;
            // The form's snapshot: both boxes copied, the last memory copy's buffer reused, the
            // job holds the copies only.
            if (last && last.use_count() == 1 && last->memory)
                spare = std::move(*last->memory);
            auto snapshot = std::make_shared<Copies>();
            snapshotInto(*boxes.memory, spare);
            snapshot->memory = std::move(spare);
            snapshotInto(*boxes.input, snapshot->draft.emplace());
            last = snapshot;
            return [&saveTheJournal, snapshot] { saveTheJournal(*snapshot); };
        }, AutosaveTiming{std::chrono::milliseconds(0), std::chrono::milliseconds(0), std::chrono::milliseconds(30000),
                          std::chrono::milliseconds(0), std::chrono::milliseconds(0)});

        for (int run = 0; run < runs; ++run) {
            // One save: the GUI thread's share from the moment it is due until the thread has it.
            appendEntry(boxes);
            QApplication::processEvents(); // the append's own repaint is no part of the save
            autosave.changed(Autosave::MemoryBox);
            autosave.changed(Autosave::InputBox);
            autosave.changed(Autosave::Journal);
            snapshots = 0;
            const double heldSince = threadCpuMs();
            const double wallStart = wallMs();
            for (int turn = 0; turn < 1000 && snapshots == 0; ++turn)
                QApplication::processEvents(); // the due timer fires: snapshot, thread started
            guiMs.push_back(threadCpuMs() - heldSince);
            autosave.waitForRunningSave();
            writeMs.push_back(wallMs() - wallStart);

            // Typing with no save running and while a save's thread writes the journal over and
            // over, in turns that swap places each run. Each turn types into an empty input box:
            // a key costs more on a longer line, so a turn typing after the other would pay for
            // its keys too.
            const auto snapshot = std::make_shared<Copies>();
            snapshotInto(*boxes.memory, snapshot->memory.emplace());
            double perKey[2] = {0, 0}; // no save, save running
            for (const bool saving : {run % 2 == 1, run % 2 == 0}) {
                boxes.input->clearAll();
                QApplication::processEvents();
                std::atomic<bool> stop{false};
                std::thread writer;
                if (saving) {
                    writer = std::thread([&] {
                        do
                            saveTheJournal(*snapshot);
                        while (!stop);
                    });
                }
                const double start = threadCpuMs();
                typeKeys(boxes, keys);
                perKey[saving] = (threadCpuMs() - start) * 1000 / keys;
                stop = true;
                if (writer.joinable())
                    writer.join();
            }
            quietKey.push_back(perKey[0]);
            busyKey.push_back(perKey[1]);
            ratios.push_back(perKey[1] / perKey[0]);
            boxes.input->clearAll();
            autosave.forgetChanges();
        }
        std::printf("| %d MiB | %.2f | %.0f | %.1f | %.1f | %.2f |\n", mib, median(guiMs), median(writeMs),
                    median(quietKey), median(busyKey), median(ratios));
        std::fflush(stdout);
    }
    std::filesystem::remove_all(folder);
    return 0;
}
