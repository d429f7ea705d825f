// The engine's formatter against the C library's snprintf on the same formats and arguments,
// each building a std::string. The summary after the run gives, per format, the formatter's
// time as a multiple of snprintf's.

#include <benchmark/benchmark.h>

#include <cstdarg>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "Win/Os/Format.h"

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

// Each case is formatted by both sides through the same call shape.
template <typename Format>
void FormatCase(benchmark::State& state, Format format, int which)
{
    int i = 0;
    for (auto _ : state) {
        ++i;
        std::string out;
        switch (which) {
        case 0: out = format("CreateThread() failed - %s", "The system cannot find the file specified.\r\n"); break;
        case 1: out = format("OstrelWindow%08x", 0x1234ABCDu + i); break;
        case 2: out = format("%d items, %5d left, %-8u|%x", i, -i, 4096u, 0xBEEFu); break;
        case 3: out = format("position %f %f %.2f", 1.5, -20.25 + i, 3.14159); break;
        case 4: out = format("Could not open file \"%s\" - %s (%d)", "levels/w1/l2.lvl.scene", "Access is denied.", 5); break;
        }
        benchmark::DoNotOptimize(out);
    }
}

const char* const kCaseNames[] = {"error_message", "window_class", "integers", "floats", "mixed"};

void Register()
{
    for (int which = 0; which < 5; ++which) {
        benchmark::RegisterBenchmark((std::string("Ostrel/") + kCaseNames[which]).c_str(), [which](benchmark::State& s) {
            FormatCase(s, [](const char* f, auto... a) { return Ostrel::FormatString(f, a...); }, which);
        });
        benchmark::RegisterBenchmark((std::string("snprintf/") + kCaseNames[which]).c_str(), [which](benchmark::State& s) {
            FormatCase(s, [](const char* f, auto... a) { return Reference(f, a...); }, which);
        });
    }
}

// Prints the usual table, then the ratio of each formatter case to its snprintf twin.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const std::string name = run.benchmark_name();
            const std::size_t slash = name.find('/');
            times_[name.substr(slash + 1)][name.substr(0, slash)] = run.GetAdjustedCPUTime();
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\nformatter time / snprintf time\n");
        for (const auto& [name, sides] : times_) {
            const auto ours = sides.find("Ostrel");
            const auto reference = sides.find("snprintf");
            if (ours != sides.end() && reference != sides.end() && reference->second > 0)
                std::printf("  %-16s %6.2f\n", name.c_str(), ours->second / reference->second);
        }
    }

private:
    std::map<std::string, std::map<std::string, double>> times_;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Register();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
