// Scratch-stack pushes and pops against the heap doing the same work: eight nested buffers of
// mixed sizes and alignments, taken and given back in LIFO order. Both sides run in
// alternating batches of rounds in the same iterations, timed in the thread's processor time;
// "ratio" is the scratch stack's time over the heap's. With a live outer push the stack's block
// stays made (the steady state of a thread that keeps one allocation); without one every round
// makes and frees the block.

#include "Win/Thread/DataStack.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "thread_clock.h"

namespace {

constexpr std::size_t kSizes[8] = {24, 512, 96, 2048, 16, 320, 1024, 64};
constexpr std::size_t kAlignments[8] = {4, 16, 8, 16, 4, 8, 16, 4};
// Rounds per batch: enough that reading the clock, a system call of a few hundred nanoseconds,
// costs nothing next to them (the faster side's batch takes tens of microseconds).
constexpr int kRounds = 2048;

void StackRounds()
{
    void* blocks[8];
    for (int round = 0; round < kRounds; ++round) {
        for (int i = 0; i < 8; ++i) {
            blocks[i] = Ostrel::DataStack::Push(kSizes[i], kAlignments[i]);
            benchmark::DoNotOptimize(blocks[i]);
        }
        for (int i = 7; i >= 0; --i) {
            Ostrel::DataStack::Pop(blocks[i]);
        }
    }
}

void HeapRounds()
{
    void* blocks[8];
    for (int round = 0; round < kRounds; ++round) {
        for (int i = 0; i < 8; ++i) {
            blocks[i] =
                std::aligned_alloc(kAlignments[i], (kSizes[i] + kAlignments[i] - 1) / kAlignments[i] * kAlignments[i]);
            benchmark::DoNotOptimize(blocks[i]);
        }
        for (int i = 7; i >= 0; --i) {
            std::free(blocks[i]);
        }
    }
}

void NestedScratch(benchmark::State& state)
{
    const bool keepBlock = state.range(0) != 0;
    std::unique_ptr<Ostrel::DataStack::Allocation> outer;
    if (keepBlock) {
        outer = std::make_unique<Ostrel::DataStack::Allocation>(16, 16);
    }
    using Clock = bench::ThreadClock;
    Clock::duration stack{}, heap{};
    auto timed = [](Clock::duration& total, void (*rounds)()) {
        const auto start = Clock::now();
        rounds();
        total += Clock::now() - start;
    };
    // Alternating which goes first keeps cache warmth from favouring either.
    bool stackFirst = true;
    for (auto _ : state) {
        if (stackFirst) {
            timed(stack, StackRounds);
            timed(heap, HeapRounds);
        } else {
            timed(heap, HeapRounds);
            timed(stack, StackRounds);
        }
        stackFirst = !stackFirst;
    }
    state.SetLabel(keepBlock ? "scratch stack push/pop, outer push alive, vs malloc/free"
                             : "scratch stack push/pop, block made each time, vs malloc/free");
    state.counters["ratio"] =
        std::chrono::duration<double>(stack).count() / std::chrono::duration<double>(heap).count();
    state.SetItemsProcessed(state.iterations() * kRounds * 8);
}

}  // namespace

BENCHMARK(NestedScratch)->ArgName("keepBlock")->Arg(1)->Arg(0);
