// Scratch-stack pushes and pops against the heap doing the same work: eight nested buffers of
// mixed sizes and alignments, taken and given back in LIFO order. "ratio" is the scratch stack's
// time over the heap's, measured side by side in the same iterations. With a live outer push the
// stack's block stays made (the steady state of a thread that keeps one allocation); without
// one every round makes and frees the block.

#include "Win/Thread/DataStack.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>

namespace {

constexpr std::size_t kSizes[8] = {24, 512, 96, 2048, 16, 320, 1024, 64};
constexpr std::size_t kAlignments[8] = {4, 16, 8, 16, 4, 8, 16, 4};

void NestedScratch(benchmark::State& state)
{
    const bool keepBlock = state.range(0) != 0;
    std::unique_ptr<Ostrel::DataStack::Allocation> outer;
    if (keepBlock) {
        outer = std::make_unique<Ostrel::DataStack::Allocation>(16, 16);
    }
    using Clock = std::chrono::steady_clock;
    Clock::duration stack{}, heap{};
    void* blocks[8];
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int i = 0; i < 8; ++i) {
            blocks[i] = Ostrel::DataStack::Push(kSizes[i], kAlignments[i]);
            benchmark::DoNotOptimize(blocks[i]);
        }
        for (int i = 7; i >= 0; --i) {
            Ostrel::DataStack::Pop(blocks[i]);
        }
        const auto t1 = Clock::now();
        for (int i = 0; i < 8; ++i) {
            blocks[i] = std::aligned_alloc(kAlignments[i], (kSizes[i] + kAlignments[i] - 1) / kAlignments[i] * kAlignments[i]);
            benchmark::DoNotOptimize(blocks[i]);
        }
        for (int i = 7; i >= 0; --i) {
            std::free(blocks[i]);
        }
        const auto t2 = Clock::now();
        stack += t1 - t0;
        heap += t2 - t1;
    }
    state.SetLabel(keepBlock ? "scratch stack push/pop, outer push alive, vs malloc/free"
                             : "scratch stack push/pop, block made each time, vs malloc/free");
    state.counters["ratio"] =
        std::chrono::duration<double>(stack).count() / std::chrono::duration<double>(heap).count();
    state.SetItemsProcessed(state.iterations() * 8);
}

}  // namespace

BENCHMARK(NestedScratch)->ArgName("keepBlock")->Arg(1)->Arg(0);
