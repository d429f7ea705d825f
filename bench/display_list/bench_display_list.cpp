// One frame of 20,000 draw commands on a thread context over the recording backend: recorded
// into the display list (five key words, a 24-byte payload, a barrier every 500 commands, a new
// view every 1,000), then submitted, which sorts them within their groups, batches equal ones
// and hands each batch to a GPU client whose draw sums the payloads. The reference does the
// same work by hand in the same iterations: the same keys (with the header word and the
// command's index) filled into a plain array, one std::sort over it and a loop summing the
// payloads. Both are timed in the thread's processor time; "ratio" is the display list's time over
// the reference's.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Gx/Context/ThreadContext.h"
#include "Gx/DisplayList/DisplayList.h"
#include "d3d11/recording.h"
#include "thread_clock.h"

namespace {

constexpr int kCommands = 20000;
constexpr int kKeyWords = 5;

struct Payload {
    std::uint32_t value;
    std::uint32_t pad[5];
};

std::uint64_t g_sum;

void Draw(void*, const std::uint32_t*, void* const* payloads, std::uint32_t count)
{
    for (std::uint32_t i = 0; i < count; ++i) {
        g_sum += static_cast<const Payload*>(payloads[i])->value;
    }
}

void Nothing(void*) {}

unsigned g_client;
void* BenchGlobalInit(unsigned)
{
    g_client = Ostrel::Gx::RegisterGpuClient(
        Ostrel::Gx::GpuClient{"Bench", Nothing, Nothing, Nothing, nullptr, Draw, Nothing});
    return nullptr;
}
Ostrel::Gx::Subsystem g_subsystem;
const bool g_registered =
    (Ostrel::Gx::RegisterSubsystem(g_subsystem, BenchGlobalInit, nullptr, nullptr, nullptr), true);

// A fixed frame of commands: 64 materials times a few meshes, drawn in a shuffled order.
struct Command {
    std::array<std::uint32_t, kKeyWords> keys;
    std::uint32_t value;
};

std::vector<Command> MakeFrame()
{
    std::vector<Command> commands(kCommands);
    std::uint32_t state = 12345;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (int i = 0; i < kCommands; ++i) {
        commands[i].keys = {next() % 4, next() % 64, next() % 16, next() % 8, 0};
        commands[i].value = next() & 0xFFFF;
    }
    return commands;
}

struct Reference {
    std::uint64_t header;
    std::array<std::uint32_t, kKeyWords> keys;
    std::uint32_t command;

    bool operator<(const Reference& o) const { return header != o.header ? header < o.header : keys < o.keys; }
};

void DisplayListFrame(benchmark::State& state)
{
    auto recorder = std::make_shared<platform::d3d11::Recorder>();
    platform::d3d11::InstallBackend(recorder);
    auto context = Ostrel::Gx::ThreadContext::MakeRef();
    Ostrel::Gx::DisplayList& list = context->GetDisplayList();
    const std::vector<Command> frame = MakeFrame();
    std::vector<Reference> reference;
    reference.reserve(kCommands);

    using Clock = bench::ThreadClock;
    Clock::duration listTime{}, referenceTime{};
    std::uint64_t listSum = 0, referenceSum = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        g_sum = 0;
        Ostrel::Xfm<3, float> view;
        view.Identity();
        for (int i = 0; i < kCommands; ++i) {
            if (i % 1000 == 0) {
                view.t.x = float(i);
                list.PushView(view);
            }
            const Command& command = frame[i];
            auto* payload = static_cast<Payload*>(
                list.AddCommand(i % 500 == 0, g_client, command.keys.data(), kKeyWords, sizeof(Payload)));
            *payload = Payload{command.value, {}};
        }
        context->Submit();
        listSum = g_sum;
        const auto t1 = Clock::now();

        reference.clear();
        for (int i = 0; i < kCommands; ++i) {
            const Command& command = frame[i];
            reference.push_back(Reference{std::uint64_t(g_client) << 48 | std::uint64_t(i / 1000) << 32 | kKeyWords,
                                          command.keys, std::uint32_t(i)});
        }
        std::sort(reference.begin(), reference.end());
        std::uint64_t sum = 0;
        for (const Reference& r : reference) {
            sum += frame[r.command].value;
        }
        benchmark::DoNotOptimize(sum);
        referenceSum = sum;
        const auto t2 = Clock::now();
        listTime += t1 - t0;
        referenceTime += t2 - t1;

        state.PauseTiming();
        recorder->ClearLog();
        state.ResumeTiming();
    }
    if (listSum != referenceSum) {
        state.SkipWithError("the display list drew other payloads than the reference");
    }
    state.SetLabel("display list record and submit vs one std::sort of the keys");
    state.counters["ratio"] =
        std::chrono::duration<double>(listTime).count() / std::chrono::duration<double>(referenceTime).count();
    state.SetItemsProcessed(state.iterations() * kCommands);
    context.reset();
    platform::d3d11::InstallBackend(nullptr);
}

}  // namespace

BENCHMARK(DisplayListFrame)->Unit(benchmark::kMicrosecond);
