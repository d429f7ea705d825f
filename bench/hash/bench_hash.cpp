// HashFileName folds every byte through a table while hashing; the reference is plain lookup2
// over names folded beforehand, the best a case-insensitive hash could do. "ratio" is the time
// of the first over the second, measured side by side in the same iterations in the thread's
// processor time.

#include "Win/Hash/Hash.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "thread_clock.h"

namespace {

// Passes over the 1,024 names per timed batch: enough that reading the clock, a system call of a
// few hundred nanoseconds, costs nothing next to them (the shortest batch takes tens of
// microseconds).
constexpr int kPasses = 16;

struct Names {
    std::vector<std::string> mixed, folded;
};

Names MakeNames(std::size_t length)
{
    Names names;
    std::uint32_t x = 12345;
    for (int i = 0; i < 1024; ++i) {
        std::string name;
        for (std::size_t j = 0; j < length; ++j) {
            x = x * 1664525u + 1013904223u;
            const char c = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_./"[(x >> 24) % 64];
            name += c;
        }
        std::string folded = name;
        for (char& c : folded)
            c = static_cast<char>(Ostrel::HashFoldTable[static_cast<unsigned char>(c)]);
        names.mixed.push_back(std::move(name));
        names.folded.push_back(std::move(folded));
    }
    return names;
}

void HashFileNameAgainstPrefolded(benchmark::State& state)
{
    const Names names = MakeNames(static_cast<std::size_t>(state.range(0)));
    using Clock = bench::ThreadClock;
    Clock::duration fileName{}, reference{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int pass = 0; pass < kPasses; ++pass)
            for (const std::string& n : names.mixed)
                benchmark::DoNotOptimize(Ostrel::HashFileName(n.c_str()));
        const auto t1 = Clock::now();
        for (int pass = 0; pass < kPasses; ++pass)
            for (const std::string& n : names.folded)
                benchmark::DoNotOptimize(Ostrel::HashLookup2(n.data(), n.size()));
        const auto t2 = Clock::now();
        fileName += t1 - t0;
        reference += t2 - t1;
    }
    state.SetLabel("HashFileName vs lookup2 of pre-folded names");
    state.counters["ratio"] =
        std::chrono::duration<double>(fileName).count() / std::chrono::duration<double>(reference).count();
    state.SetItemsProcessed(state.iterations() * kPasses * static_cast<std::int64_t>(names.mixed.size()));
}

}  // namespace

BENCHMARK(HashFileNameAgainstPrefolded)->Arg(8)->Arg(24)->Arg(64)->Arg(256);
