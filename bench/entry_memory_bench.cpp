// The memory a large entry costs the memory box on its way in, and what emptying the input box
// that held it costs: the peak resident memory above what the two boxes held before, each step
// in a process of its own (so one step's peak is not another's), on the offscreen platform.
// The entry is lines of 74 bytes, as typed notes are.
//
//   entry_memory_bench [--mib 200] [--journal-mib 1]
#include "bench/measures.h"

#include "platform/boxes/text_box.h"

#include <QApplication>

#include <cstdio>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using namespace tormel;

namespace {

std::string linesOf(long bytes)
{
    const std::string line = std::string(72, 'x') + "\r\n";
    std::string text;
    text.reserve(std::size_t(bytes));
    while (long(text.size()) + long(line.size()) <= bytes)
        text += line;
    return text;
}

long statusKiB(const char *key)
{
    std::ifstream status("/proc/self/status");
    for (std::string name; status >> name;) {
        long kib = 0;
        if (name == key && status >> kib)
            return kib;
    }
    return -1;
}

// The peak so far starts again from what is resident now.
void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Runs the step in a child: its peak resident memory above the resident memory before it, MiB.
template <typename Step>
void measure(const char *name, Step step)
{
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0) {
        const long before = step.prepare();
        resetPeak();
        step.run();
        std::printf("%-28s peak +%ld MiB\n", name, (statusKiB("VmHWM:") - before) / 1024);
        std::fflush(stdout);
        ::_exit(0);
    }
    ::waitpid(child, nullptr, 0);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const long mib = bench::numberOption(argc, argv, "--mib", 200);
    const long journalMib = bench::numberOption(argc, argv, "--journal-mib", 1);
    TextBox memory, input;

    struct Entry {
        TextBox &memory;
        std::string entry, journal;
        long prepare()
        {
            memory.replaceAllBytes(journal);
            std::string().swap(journal);
            return statusKiB("VmRSS:");
        }
        void run() { memory.prependBytes(entry); }
    };
    measure("entry into the memory box", Entry{memory, linesOf(mib << 20), linesOf(journalMib << 20)});

    struct Clear {
        TextBox &input;
        long bytes;
        long prepare()
        {
            input.replaceAllBytes(linesOf(bytes));
            return statusKiB("VmRSS:");
        }
        void run() { input.clearAll(); }
    };
    measure("emptying the input box", Clear{input, mib << 20});
    return 0;
}
