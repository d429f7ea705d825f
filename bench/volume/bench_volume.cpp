// Loading and mounting a loose volume of a few MB of mixed content on the VolumeLoader thread,
// against reading the same file and inflating its stream with zlib in one piece, alternately in
// the same iterations. The loader reads and inflates 1 MB chunks, checks the image and mounts
// it; both sides free their image inside the timing. "ratio" is the loader's time over the
// reference's and should stay under 1.10.
//
// Times are processor times, so that the ratio does not follow the machine's load. The load's work
// is done on two threads: this one asks for the volume and frees it, and the loader thread reads,
// inflates and mounts it. Each side is timed the same way: this thread's time, less what it spends
// polling for the loader, plus the loader thread's time over the same span (nil for the reference,
// while the loader waits for work). The benchmark's own time is the loader side's.

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>
#include <zlib.h>

#include "Win/DataFile/DataFile.h"
#include "Win/DataFile/Manager.h"
#include "thread_clock.h"
#include "volume/VolumeWriter.h"

namespace {

namespace fs = std::filesystem;
using tools::Bytes;
using Clock = bench::ThreadClock;

struct Content {
    fs::path folder;
    fs::path file;
    std::size_t unpacked = 0;
};

// About 6 MB of files that compress as real content does: text, noise and runs.
const Content& TheContent()
{
    static const Content content = [] {
        Content made;
        made.folder = fs::temp_directory_path() / ("bench_volume_" + std::to_string(::getpid()));
        fs::create_directories(made.folder);
        tools::VolumeWriter writer;
        std::uint32_t seed = 99;
        for (int i = 0; i < 200; ++i) {
            Bytes data(8192 + (i * 7919) % 40000);
            for (std::size_t k = 0; k < data.size(); ++k) {
                seed = seed * 1664525u + 1013904223u;
                switch (i % 3) {
                case 0:
                    data[k] = static_cast<std::uint8_t>(seed >> 24);
                    break;
                case 1:
                    data[k] = static_cast<std::uint8_t>("the quick brown fox jumps "[(k * 7 + (seed >> 29)) % 26]);
                    break;
                default:
                    data[k] = static_cast<std::uint8_t>(k / 512);
                    break;
                }
            }
            writer.Add("file" + std::to_string(i) + ".bin", std::move(data));
        }
        const Bytes image = writer.Image();
        made.unpacked = image.size();
        const Bytes loose = tools::LooseVolume(image);
        made.file = made.folder / "bench.vol";
        std::ofstream(made.file, std::ios::binary)
            .write(reinterpret_cast<const char*>(loose.data()), static_cast<std::streamsize>(loose.size()));
        ::setenv("OSTREL_RESOURCE_PATH", made.folder.c_str(), 1);
        return made;
    }();
    return content;
}

// Reads the file and inflates its stream into a new image, as the loader makes one per load;
// the image is freed before the clock stops, as the loader's is.
bool ReferenceLoad(const Content& content, std::vector<unsigned char>& stored)
{
    const std::unique_ptr<unsigned char[]> image(new unsigned char[content.unpacked]);
    FILE* file = std::fopen(content.file.c_str(), "rb");
    std::fseek(file, 0, SEEK_END);
    stored.resize(static_cast<std::size_t>(std::ftell(file)));
    std::fseek(file, 0, SEEK_SET);
    std::fread(stored.data(), 1, stored.size(), file);
    std::fclose(file);
    z_stream stream = {};
    inflateInit2(&stream, -15);
    stream.next_in = stored.data() + 16;
    stream.avail_in = static_cast<uInt>(stored.size() - 16);
    stream.next_out = image.get();
    stream.avail_out = static_cast<uInt>(content.unpacked);
    const bool inflated = inflate(&stream, Z_FINISH) == Z_STREAM_END;
    inflateEnd(&stream);
    benchmark::DoNotOptimize(image.get());
    return inflated;
}

// Polls until the test holds; this thread's processor time spent on it.
template <class Condition>
Clock::duration Await(Condition condition)
{
    const auto start = Clock::now();
    while (!condition())
        std::this_thread::yield();
    return Clock::now() - start;
}

// Loads and mounts the volume, then drops it; the last holder frees it. Returns this thread's
// processor time spent waiting for the loader.
Clock::duration LoaderLoad()
{
    auto volume = Ostrel::DataFile::LoadVolume("bench.vol");
    Clock::duration waited = Await([&] { return volume->IsMounted(); });
    volume.Reset();
    waited += Await([] { return !Ostrel::DataFile::IsLoading(); });
    return waited;
}

// The Linux thread id of this process's thread of the name, or 0.
pid_t ThreadNamed(const std::string& name)
{
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string line;
        if (std::getline(comm, line) && line == name)
            return static_cast<pid_t>(std::stol(task.path().filename().string()));
    }
    return 0;
}

void LoadAndMountAgainstInflate(benchmark::State& state)
{
    const Content& content = TheContent();
    // The manager and its thread live across iterations, as in the game.
    const auto manager = Ostrel::DataFile::Manager::Get();
    pid_t loaderThread = 0;
    for (int tries = 0; tries < 1000 && loaderThread == 0;
         ++tries, std::this_thread::sleep_for(std::chrono::milliseconds(1)))
        loaderThread = ThreadNamed("VolumeLoader");
    if (loaderThread == 0) {
        state.SkipWithError("no thread named VolumeLoader");
        return;
    }
    std::vector<unsigned char> stored;
    Clock::duration loader{}, reference{}, loaderThreadTime{};
    // Returns the time added.
    auto timed = [&](Clock::duration& total, auto&& load) {
        const auto thisStart = Clock::now();
        const auto loaderStart = Clock::now(loaderThread);
        const Clock::duration waited = load();
        const auto loaderTime = Clock::now(loaderThread) - loaderStart;
        const auto time = Clock::now() - thisStart - waited + loaderTime;
        total += time;
        loaderThreadTime += loaderTime;
        return time;
    };
    // Alternating which goes first keeps cache warmth from favouring either.
    bool loaderFirst = true;
    bool inflated = true;
    auto referenceLoad = [&] {
        inflated = ReferenceLoad(content, stored) && inflated;
        return Clock::duration{};
    };
    for (auto _ : state) {
        Clock::duration loaderTime;
        if (loaderFirst) {
            loaderTime = timed(loader, LoaderLoad);
            timed(reference, referenceLoad);
        } else {
            timed(reference, referenceLoad);
            loaderTime = timed(loader, LoaderLoad);
        }
        state.SetIterationTime(std::chrono::duration<double>(loaderTime).count());
        loaderFirst = !loaderFirst;
    }
    if (!inflated)
        state.SkipWithError("inflate failed");
    // A thread clock that cannot be read reads as the epoch, and the loader's time as nil.
    if (loaderThreadTime <= Clock::duration{})
        state.SkipWithError("the loader thread's processor time could not be read");
    state.SetLabel("volume load and mount vs fread and one zlib inflate");
    state.counters["ratio"] =
        std::chrono::duration<double>(loader).count() / std::chrono::duration<double>(reference).count();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * content.unpacked));
}

}  // namespace

BENCHMARK(LoadAndMountAgainstInflate)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(TheContent().folder);
    return 0;
}
