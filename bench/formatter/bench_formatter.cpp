// The engine's formatter against the C library's snprintf on the same formats and arguments,
// each building a std::string that is destroyed inside the timing. Both sides run in
// alternating batches of the same iterations, timed in the thread's processor time; "ratio" is
// the formatter's time over snprintf's.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "Win/Os/Format.h"
#include "thread_clock.h"

namespace {

// snprintf at its best: one pass into a stack buffer, then the string.
std::string Reference(const char* format, ...)
{
    char buffer[256];
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    return std::string(buffer, static_cast<std::size_t>(length));
}

const char* const kCaseNames[] = {"error_message", "window_class", "integers", "floats", "mixed"};

// Long enough that reading the clock, a system call of a few hundred nanoseconds, costs nothing
// next to it (the shortest batch takes tens of microseconds).
constexpr int kBatch = 2048;

// One batch of a case, both sides through the same call shape; i makes the arguments vary.
template <typename Format>
void FormatBatch(Format format, int which, int i)
{
    for (const int end = i + kBatch; i < end; ++i) {
        std::string out;
        switch (which) {
        case 0:
            out = format("CreateThread() failed - %s", "The system cannot find the file specified.\r\n");
            break;
        case 1:
            out = format("OstrelWindow%08x", 0x1234ABCDu + i);
            break;
        case 2:
            out = format("%d items, %5d left, %-8u|%x", i, -i, 4096u, 0xBEEFu);
            break;
        case 3:
            out = format("position %f %f %.2f", 1.5, -20.25 + i, 3.14159);
            break;
        case 4:
            out = format("Could not open file \"%s\" - %s (%d)", "levels/w1/l2.lvl.scene", "Access is denied.", 5);
            break;
        }
        benchmark::DoNotOptimize(out);
    }
}

void FormatterAgainstSnprintf(benchmark::State& state, int which)
{
    using Clock = bench::ThreadClock;
    Clock::duration engine{}, reference{};
    auto timeEngine = [&](int i) {
        const auto start = Clock::now();
        FormatBatch([](const char* f, auto... a) { return Ostrel::FormatString(f, a...); }, which, i);
        engine += Clock::now() - start;
    };
    auto timeReference = [&](int i) {
        const auto start = Clock::now();
        FormatBatch([](const char* f, auto... a) { return Reference(f, a...); }, which, i);
        reference += Clock::now() - start;
    };
    // Alternating which goes first keeps cache warmth from favouring either.
    int i = 0;
    bool engineFirst = true;
    for (auto _ : state) {
        if (engineFirst) {
            timeEngine(i);
            timeReference(i);
        } else {
            timeReference(i);
            timeEngine(i);
        }
        engineFirst = !engineFirst;
        i += kBatch;
    }
    state.SetLabel(std::string("FormatString vs snprintf, ") + kCaseNames[which]);
    state.counters["ratio"] =
        std::chrono::duration<double>(engine).count() / std::chrono::duration<double>(reference).count();
    state.SetItemsProcessed(state.iterations() * kBatch * 2);
}

const bool g_registered = [] {
    for (int which = 0; which < 5; ++which)
        benchmark::RegisterBenchmark((std::string("FormatterAgainstSnprintf/") + kCaseNames[which]).c_str(),
                                     FormatterAgainstSnprintf, which);
    return true;
}();

}  // namespace
