// Find in the journal against grep on the same file: counting every match of an ASCII and a
// Japanese word and of a rare word found once near the end, literal and case- and
// width-insensitive, and the time to the first match from the top. CPU time, grep's and ours measured side by side, pair by pair; the figure is
// the median ratio. The journal is in memory (as in the memory box); grep reads it from a
// warm page cache.
// Usage: search_bench [--mib N] [--runs N]
#include "bench/measures.h"
#include "bench/memory_text.h"

#include "core/search/search_pattern.h"
#include "core/search/text_search.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

double cpuSeconds(const timeval &user, const timeval &system)
{
    return double(user.tv_sec + system.tv_sec) + double(user.tv_usec + system.tv_usec) / 1e6;
}

double ownCpu()
{
    return tormel::bench::processCpuMs() / 1e3;
}

// grep's CPU time (user and system) and its count.
double grepCpu(const std::vector<std::string> &arguments, long *count)
{
    int out[2];
    if (pipe(out) != 0)
        std::exit(2);
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], 1);
        close(out[0]);
        std::vector<char *> argv;
        for (const std::string &argument : arguments)
            argv.push_back(const_cast<char *>(argument.c_str()));
        argv.push_back(nullptr);
        execvp("grep", argv.data());
        _exit(127);
    }
    close(out[1]);
    char text[64] = {};
    const ssize_t got = read(out[0], text, sizeof text - 1);
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    *count = got > 0 ? std::atol(text) : -1;
    return cpuSeconds(usage.ru_utime, usage.ru_stime);
}

} // namespace

using tormel::bench::median;

int main(int argc, char **argv)
{
    const auto mib = std::size_t(tormel::bench::numberOption(argc, argv, "--mib", 100));
    const int runs = int(tormel::bench::numberOption(argc, argv, "--runs", 5));
    // A rare word, once, near the end: a search for it goes through everything.
    const std::string text = tormel::bench::memoryText(mib << 20).replace((mib << 20) - 200, 4, "ZQXW");
    const std::string file = (std::filesystem::temp_directory_path() / "tormel-search-bench.tmt").string();
    std::ofstream(file, std::ios::binary) << text;
    long ignored = 0;
    grepCpu({"grep", "-c", "-F", "warm", file}, &ignored); // the page cache

    struct Case {
        const char *word;
        bool insensitive;
    };
    std::printf("%-10s %-12s %10s %10s %8s %12s %8s %12s\n", "word", "rules", "grep ms", "ours ms", "ratio", "spread",
                "matches", "first ms");
    for (const Case c : {Case{"build", false}, Case{"東京駅", false}, Case{"build", true}, Case{"東京駅", true},
                         Case{"ZQXW", false}, Case{"ZQXW", true}}) {
        tormel::SearchRules rules{c.insensitive, c.insensitive, false, false};
        const tormel::TextSearch search(tormel::searchPlanFor(c.word, rules), rules.ignoreCase);
        std::vector<double> grepTimes, ourTimes, ratios, firstTimes;
        std::size_t matches = 0;
        for (int run = 0; run < runs; ++run) {
            long lines = 0;
            const double grep = grepCpu(c.insensitive ? std::vector<std::string>{"grep", "-c", "-i", "-F", c.word, file}
                                                      : std::vector<std::string>{"grep", "-c", "-F", c.word, file},
                                        &lines);
            const double before = ownCpu();
            std::size_t resume = 0;
            matches = search.count(text, 0, text.size(), &resume);
            const double ours = ownCpu() - before;
            const double firstBefore = ownCpu();
            const auto first = search.next(text, 0);
            firstTimes.push_back(ownCpu() - firstBefore);
            if (!first)
                std::exit(3);
            grepTimes.push_back(grep);
            ourTimes.push_back(ours);
            ratios.push_back(ours / std::max(grep, 1e-6));
        }
        const auto [least, most] = std::minmax_element(ratios.begin(), ratios.end());
        std::printf("%-10s %-12s %10.1f %10.1f %8.2f %5.2f-%-6.2f %8zu %12.3f\n", c.word,
                    c.insensitive ? "insensitive" : "literal", median(grepTimes) * 1e3, median(ourTimes) * 1e3,
                    median(ratios), *least, *most, matches, median(firstTimes) * 1e3);
    }
    std::filesystem::remove(file);
    return 0;
}
