#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <thread>

#include "fixture.h"
#include "testhooks/testhooks.h"

namespace datafile_test {
namespace {

using Ostrel::DataFile;

// A loose volume served through a pipe, so the test decides how far the loader can read.
class PipeVolume {
public:
    explicit PipeVolume(const fs::path& path)
    {
        ::mkfifo(path.c_str(), 0600);
        // Read and write, so that neither side's open waits for the other.
        m_descriptor = ::open(path.c_str(), O_RDWR);
    }
    ~PipeVolume() { ::close(m_descriptor); }
    void Write(const std::uint8_t* bytes, std::size_t size)
    {
        while (size > 0) {
            const ssize_t n = ::write(m_descriptor, bytes, size);
            ASSERT_GT(n, 0);
            bytes += n;
            size -= static_cast<std::size_t>(n);
        }
    }
    // Writes what the pipe takes now, without waiting for a reader.
    std::size_t WriteSome(const std::uint8_t* bytes, std::size_t size)
    {
        const int flags = ::fcntl(m_descriptor, F_GETFL);
        ::fcntl(m_descriptor, F_SETFL, flags | O_NONBLOCK);
        const ssize_t n = ::write(m_descriptor, bytes, size);
        ::fcntl(m_descriptor, F_SETFL, flags);
        return n > 0 ? static_cast<std::size_t>(n) : 0;
    }
    // Takes back what no reader has read, so the next reader starts on an empty pipe.
    std::size_t Drain()
    {
        int unread = 0;
        ::ioctl(m_descriptor, FIONREAD, &unread);
        std::vector<std::uint8_t> sink(static_cast<std::size_t>(unread));
        std::size_t drained = 0;
        while (drained < sink.size()) {
            const ssize_t n = ::read(m_descriptor, sink.data() + drained, sink.size() - drained);
            if (n <= 0)
                break;
            drained += static_cast<std::size_t>(n);
        }
        return drained;
    }

private:
    int m_descriptor;
};

TEST_F(DataFileTest, TwoRequestsShareOneRecordAndOneLoad)
{
    const Bytes loose = tools::LooseVolume(Image({{"a.txt", "alpha"}}));
    PipeVolume pipe(m_data / "boot.vol");
    auto first = DataFile::LoadVolume("boot.vol");
    auto second = DataFile::LoadVolume("BOOT.VOL");
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_TRUE(DataFile::IsLoading());
    // The stream is there once: a second load would wait on the pipe for ever.
    pipe.Write(loose.data(), loose.size());
    ASSERT_TRUE(WaitMounted(*first));
    EXPECT_TRUE(second->IsMounted());
    EXPECT_FALSE(DataFile::IsLoading());
    first.Reset();
    EXPECT_EQ(ToString(DataFile::Open("a.txt")), "alpha");
}

TEST_F(DataFileTest, ReleaseMidLoadStopsWithinOneChunkAndANewRequestStartsOver)
{
    constexpr std::size_t kChunk = 0x100000;
    tools::VolumeWriter writer;
    writer.Add("noise.bin", Noise(3 << 20, 7));
    writer.Add("tail.txt", ToBytes("tail"));
    const Bytes loose = tools::LooseVolume(writer.Image());
    ASSERT_GT(loose.size(), 16 + 3 * kChunk);

    auto manager = DataFile::Manager::Get();  // keeps the state lists while nothing is held
    PipeVolume pipe(m_data / "level.vol");
    auto volume = DataFile::LoadVolume("level.vol");
    std::size_t offered = 16 + kChunk;
    pipe.Write(loose.data(), offered);
    volume.Reset();
    // The rest is offered while the loader winds down: it may finish the chunk it had begun
    // reading, but a loader that went on would take the whole stream.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (DataFile::IsLoading() && std::chrono::steady_clock::now() < giveUp) {
        offered += pipe.WriteSome(loose.data() + offered, loose.size() - offered);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(WaitIdle());
    EXPECT_LE(offered - pipe.Drain(), 16 + 2 * kChunk);

    // Asked for again, the volume is read from its first byte.
    volume = DataFile::LoadVolume("level.vol");
    pipe.Write(loose.data(), loose.size());
    ASSERT_TRUE(WaitMounted(*volume));
    const DataFile tail = DataFile::Open("tail.txt");
    EXPECT_EQ(ToString(tail), "tail");
    EXPECT_EQ(DataFile::Open("noise.bin").Size(), 3u << 20);
}

// The last holder lets go while the loader finishes: whichever of the two frees the volume,
// the other never touches it again.
TEST_F(DataFileTest, ReleaseRacingTheEndOfALoadFreesTheVolumeOnce)
{
    WriteVolume("tiny.vol", Image({{"t.txt", "t"}}));
    auto manager = DataFile::Manager::Get();
    for (int round = 0; round < 3000; ++round) {
        auto volume = DataFile::LoadVolume("tiny.vol");
        // A different delay each round sweeps the release across the loader's last steps.
        std::atomic<int> spin = round;
        while (spin.fetch_sub(1, std::memory_order_relaxed) > 0) {
        }
        volume.Reset();
    }
    ASSERT_TRUE(WaitIdle());
}

// A thread spinning on every core while it lives.
class BusyCores {
public:
    BusyCores() : m_threads(std::max(2u, std::thread::hardware_concurrency()))
    {
        for (auto& thread : m_threads) {
            thread = std::thread([this] {
                while (!m_stop.load(std::memory_order_relaxed)) {
                }
            });
        }
    }
    ~BusyCores()
    {
        m_stop = true;
        for (auto& thread : m_threads)
            thread.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
};

// Requests are served first come, first served: of two volumes that hold one name, the one
// asked for first mounts first and serves it. With every core busy the loader, woken by a
// request, tends to run on the requesting thread's core in the middle of the request.
TEST_F(DataFileTest, VolumesMountInTheOrderTheyWereRequested)
{
    WriteVolume("first.vol", Image({{"same.txt", "first"}}));
    WriteVolume("second.vol", Image({{"same.txt", "second"}}));
    const BusyCores busy;
    for (int round = 0; round < 200; ++round) {
        auto first = DataFile::LoadVolume("first.vol");
        auto second = DataFile::LoadVolume("second.vol");
        ASSERT_TRUE(WaitMounted(*first) && WaitMounted(*second));
        ASSERT_EQ(ToString(DataFile::Open("same.txt")), "first") << "round " << round;
    }
}

TEST_F(DataFileTest, FailureIsRethrownByEveryPollUntilReleased)
{
    auto volume = DataFile::LoadVolume("missing.vol");
    const std::string expected =
        "Could not open file \"" + (m_data / "missing.vol").string() + "\" - " + Ostrel::Win32ErrorText(2);
    ASSERT_TRUE(WaitFor([] { return ErrorOf([] { DataFile::IsLoading(); }) != "(no exception)"; }));
    for (int poll = 0; poll < 3; ++poll) {
        EXPECT_EQ(ErrorOf([] { DataFile::IsLoading(); }), expected);
        EXPECT_EQ(ErrorOf([&] { volume->IsMounted(); }), expected);
    }
    // Asking again gives the same failed record.
    auto again = DataFile::LoadVolume("missing.vol");
    EXPECT_EQ(again.Get(), volume.Get());
    EXPECT_EQ(ErrorOf([&] { again->IsMounted(); }), expected);
    again.Reset();
    volume.Reset();
    EXPECT_FALSE(DataFile::IsLoading());
}

// A scripted run must not depend on how fast the loader is: there each request waits for its load.
TEST_F(DataFileTest, UnderTheTestHooksARequestReturnsWithItsLoadEnded)
{
    WriteVolume("level.vol", Image({{"inside.txt", "inside"}}));
    platform::testhooks::Configure("", 0, "1 focus\n");
    auto level = DataFile::LoadVolume("level.vol");
    EXPECT_TRUE(level->IsMounted());
    EXPECT_FALSE(DataFile::IsLoading());
    EXPECT_EQ(ToString(DataFile::Open("inside.txt")), "inside");
    auto missing = DataFile::LoadVolume("missing.vol");
    EXPECT_NE(ErrorOf([] { DataFile::IsLoading(); }), "(no exception)");
    platform::testhooks::Configure("", 0, "");
}

// Loose volume files whose header or image do not hold together.
TEST_F(DataFileTest, BadVolumesFailWithAClearErrorAndMountNothing)
{
    const Bytes image = Image({{"inside.txt", "inside"}});
    const Bytes good = tools::LooseVolume(image);
    const auto withLengths = [&](std::uint32_t stored, std::uint32_t unpacked) {
        Bytes bytes = good;
        std::memcpy(bytes.data() + 8, &stored, 4);
        std::memcpy(bytes.data() + 12, &unpacked, 4);
        return bytes;
    };
    const auto storedSize = static_cast<std::uint32_t>(good.size() - 16);
    const auto imageSize = static_cast<std::uint32_t>(image.size());
    Bytes outside = image;
    const std::uint32_t entries = outside[16] | outside[17] << 8;
    const std::uint32_t farAway = imageSize - 2;
    std::memcpy(outside.data() + entries + 8, &farAway, 4);  // data offset of entry 0
    Bytes bigBuckets = image;
    bigBuckets[6] = 12;  // a bucket table far larger than the image
    Bytes uncovered = image;
    const std::uint32_t buckets = uncovered[8] | uncovered[9] << 8;
    uncovered[buckets + 2] = 0;  // the one bucket ends before the one entry

    struct Case {
        const char* what;
        Bytes file;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"header cut short", Bytes(good.begin(), good.begin() + 10),
         "Volume \"bad.vol\" is shorter than its 16-byte header"},
        {"stream cut short", Bytes(good.begin(), good.end() - 5),
         "Volume \"bad.vol\" is shorter than its stored length of " + std::to_string(storedSize) + " bytes"},
        {"unpacked length too large", withLengths(storedSize, imageSize + 1),
         "Volume \"bad.vol\" does not inflate to its unpacked size of " + std::to_string(imageSize + 1) + " bytes"},
        {"unpacked length too small", withLengths(storedSize, imageSize - 1),
         "Volume \"bad.vol\" does not inflate to its unpacked size of " + std::to_string(imageSize - 1) + " bytes"},
        {"impossible unpacked length", withLengths(storedSize, 0xFFFFFFF0u),
         "Volume \"bad.vol\" does not inflate to its unpacked size of 4294967280 bytes"},
        {"not deflate", withLengths(4, 100), ""},
        {"data outside the image", tools::LooseVolume(outside),
         "Volume \"bad.vol\" is corrupt - the data of entry 0 lies outside the image"},
        {"bucket table outside the image", tools::LooseVolume(bigBuckets),
         "Volume \"bad.vol\" is corrupt - the bucket table lies outside the image"},
        {"entries outside every bucket", tools::LooseVolume(uncovered),
         "Volume \"bad.vol\" is corrupt - the buckets do not cover the entries"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes file = c.file;
        if (c.error.empty())
            std::memcpy(file.data() + 16, "\xFF\xFF\xFF\xFF", 4);
        WriteFile(m_data / "bad.vol", file);
        {
            auto volume = DataFile::LoadVolume("bad.vol");
            ASSERT_TRUE(WaitFor([&] { return ErrorOf([&] { volume->IsMounted(); }) != "(no exception)"; }));
            EXPECT_EQ(ErrorOf([&] { volume->IsMounted(); }),
                      c.error.empty() ? "Volume \"bad.vol\" is corrupt - Inflate error -3 in the compressed data of "
                                        "its file, in the 4 bytes from byte 0"
                                      : c.error);
            EXPECT_EQ(ErrorOf([] { DataFile::Open("inside.txt"); }).rfind("Could not open file", 0), 0u);
        }
        EXPECT_FALSE(DataFile::IsLoading());
    }
}

TEST_F(DataFileTest, MountingLeavesEarlierHandlesAlone)
{
    WriteLoose("a.txt", "loose a");
    WriteVolume("first.vol", Image({{"b.txt", "first b"}}));
    WriteVolume("second.vol", Image({{"a.txt", "second a"}, {"b.txt", "second b"}}));
    auto first = DataFile::LoadVolume("first.vol");
    ASSERT_TRUE(WaitMounted(*first));
    const DataFile a = DataFile::Open("a.txt");
    const DataFile b = DataFile::Open("b.txt");
    auto second = DataFile::LoadVolume("second.vol");
    ASSERT_TRUE(WaitMounted(*second));
    EXPECT_EQ(ToString(a), "loose a");
    EXPECT_EQ(ToString(b), "first b");
    // New opens search the mounted volumes before the open whole-file blocks.
    EXPECT_EQ(ToString(DataFile::Open("a.txt")), "second a");
}

}  // namespace
}  // namespace datafile_test
