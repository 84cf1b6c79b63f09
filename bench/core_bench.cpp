// Benchmarks of the core: building a memory entry, loading and saving the memory file, and
// the settings file. Sized benchmarks are named .../KiB:N; KiB:4 is the tiny size that CI
// runs once, KiB:1024, KiB:10240 and KiB:102400 are 1, 10 and 100 MB.
#include "bench/memory_text.h"

#include "core/time/local_date_time.h"
#include "core/journal/journal_merge.h"
#include "core/journal/memory_entry.h"
#include "core/time/regional_settings.h"
#include "core/files/text_file.h"
#include "core/time/timestamp.h"
#include "core/settings/window_settings.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

namespace tormel::bench {
namespace {

constexpr std::int64_t KiB = 1024;
// In KiB: the tiny size, then 1, 10 and 100 MB.
constexpr std::int64_t sizesInKiB[] = {4, 1024, 10 * 1024, 100 * 1024};

// One throw-away folder for the whole run, with one memory file per size made on first use.
class Scratch {
public:
    static Scratch &instance()
    {
        static Scratch scratch;
        return scratch;
    }
    Scratch(const Scratch &) = delete;
    Scratch &operator=(const Scratch &) = delete;
    ~Scratch() { std::filesystem::remove_all(root_); }

    std::string path(const std::string &name) const { return root_ + "/" + name; }

    const std::string &memoryFile(std::size_t size)
    {
        auto found = files_.find(size);
        if (found == files_.end()) {
            const std::string file = path("memory-" + std::to_string(size) + ".tmt");
            saveTextFile(file, memoryText(size));
            found = files_.emplace(size, file).first;
        }
        return found->second;
    }

private:
    Scratch()
    {
        const char *tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tormel-bench.XXXXXX";
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a scratch folder in " + pattern);
        root_ = pattern;
    }

    std::string root_;
    std::map<std::size_t, std::string> files_;
};

void sizes(benchmark::internal::Benchmark *b)
{
    b->ArgName("KiB");
    for (const std::int64_t size : sizesInKiB)
        b->Arg(size);
    b->Unit(benchmark::kMillisecond);
}

std::size_t bytesOf(const benchmark::State &state)
{
    return static_cast<std::size_t>(state.range(0) * KiB);
}

// The entry of Ctrl+N: the timestamp of now and a 200-byte input.
void BM_MemoryEntry(benchmark::State &state)
{
    const RegionalSettings regional;
    const std::string input = inputText(200);
    for (auto _ : state) {
        std::string entry = memoryEntry(input, formatTimestamp(currentLocalDateTime(), regional));
        benchmark::DoNotOptimize(entry);
    }
}
BENCHMARK(BM_MemoryEntry)->Unit(benchmark::kMicrosecond);

// The memory file at start: read whole, line breaks made CR LF.
void BM_LoadTextFile(benchmark::State &state)
{
    const std::string &file = Scratch::instance().memoryFile(bytesOf(state));
    for (auto _ : state) {
        TextFileReader reader(file);
        std::string text;
        text.reserve(static_cast<std::size_t>(reader.fileSize()));
        for (std::string_view piece = reader.next(); !piece.empty(); piece = reader.next())
            text += piece;
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytesOf(state)));
}
BENCHMARK(BM_LoadTextFile)->Apply(sizes);

// The memory file at close: written beside, flushed to the disk, renamed into place.
void BM_SaveTextFile(benchmark::State &state)
{
    const std::string text = memoryText(bytesOf(state));
    const std::string file = Scratch::instance().path("saved.tmt");
    for (auto _ : state)
        saveTextFile(file, text);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
// fsync waits for the disk: iterations are counted against wall time, not CPU time.
BENCHMARK(BM_SaveTextFile)->Apply(sizes)->UseRealTime();

WindowSettings typicalSettings()
{
    WindowSettings settings;
    settings.Top = 120;
    settings.Left = 340;
    settings.Width = 640;
    settings.Height = 480;
    settings.InputBoxHeight = 96;
    settings.Font1 = {"IPAGothic", 12, 0, {}};
    settings.Font2 = {"IPAMincho", 11, 1, {}};
    return settings;
}

void BM_ReadWindowSettings(benchmark::State &state)
{
    const std::string file = Scratch::instance().path("read.ini");
    WriteWindowSettings(file, typicalSettings());
    for (auto _ : state) {
        WindowSettings settings = ReadWindowSettings(file, 0);
        benchmark::DoNotOptimize(settings);
    }
}
BENCHMARK(BM_ReadWindowSettings)->Unit(benchmark::kMicrosecond);

// Two machines' journals merged against the version both had: what one pass over the bytes
// costs (the references: comparing two copies of the journal once, copying it once), both sides with notes on
// top, and the hard case where one side also mended an entry near the end.
struct MergeSides {
    std::string ancestor;
    std::string ours;
    std::string theirs;
};

MergeSides mergeSides(std::size_t size, bool mendNearTheEnd)
{
    MergeSides sides;
    sides.ancestor = memoryText(size);
    sides.ours = "[2026/12/16 9:40:00]\r\nours\r\n\r\n" + sides.ancestor;
    sides.theirs = "[2026/12/16 9:35:00]\r\ntheirs\r\n\r\n" + sides.ancestor;
    if (mendNearTheEnd) {
        const std::size_t line = sides.ours.rfind("\r\n", sides.ours.size() - sides.ours.size() / 20);
        sides.ours.insert(line, " (mended)");
    }
    return sides;
}

void BM_CompareOnce(benchmark::State &state)
{
    const std::string a = memoryText(static_cast<std::size_t>(state.range(0) * KiB));
    const std::string b = a;
    for (auto _ : state)
        benchmark::DoNotOptimize(a == b);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0) * KiB);
}
BENCHMARK(BM_CompareOnce)->Apply(sizes);

// The least a merge that yields a new journal can cost: one copy into new memory.
void BM_CopyOnce(benchmark::State &state)
{
    const std::string a = memoryText(static_cast<std::size_t>(state.range(0) * KiB));
    for (auto _ : state) {
        std::string copy = a;
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0) * KiB);
}
BENCHMARK(BM_CopyOnce)->Apply(sizes);

void BM_MergeBothAddedOnTop(benchmark::State &state)
{
    const MergeSides sides = mergeSides(static_cast<std::size_t>(state.range(0) * KiB), false);
    for (auto _ : state)
        benchmark::DoNotOptimize(mergeJournals(sides.ancestor, sides.ours, sides.theirs));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0) * KiB);
}
BENCHMARK(BM_MergeBothAddedOnTop)->Apply(sizes);

void BM_MergeWithAnOldEntryMended(benchmark::State &state)
{
    const MergeSides sides = mergeSides(static_cast<std::size_t>(state.range(0) * KiB), true);
    for (auto _ : state)
        benchmark::DoNotOptimize(mergeJournals(sides.ancestor, sides.ours, sides.theirs));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0) * KiB);
}
BENCHMARK(BM_MergeWithAnOldEntryMended)->Apply(sizes);

// The close writes every key into an existing settings file.
void BM_WriteWindowSettings(benchmark::State &state)
{
    const std::string file = Scratch::instance().path("write.ini");
    const WindowSettings settings = typicalSettings();
    WriteWindowSettings(file, settings);
    for (auto _ : state)
        WriteWindowSettings(file, settings);
}
BENCHMARK(BM_WriteWindowSettings)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace tormel::bench

BENCHMARK_MAIN();
