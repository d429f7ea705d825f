#include <atomic>
#include <mutex>
#include <thread>

#include "Audio/DecodeStream.h"
#include "Win/Thread/Sync.h"
#include "engine/Audio/Support/audio_fixtures.h"
#include "engine/Audio/Support/audio_test_base.h"

using namespace Ostrel::Audio;
using Ostrel::SoundHandle;

namespace {

class Streams : public audiotest::AudioTest {
protected:
    // Feeds the voice `chunk` frames at a time, collecting what it plays, until it has finished.
    static bool PlayToTheEnd(SoundHandle handle, std::uint32_t chunk, std::vector<std::int16_t>& played)
    {
        return audiotest::Eventually([&] {
            const std::vector<std::int16_t> got = DecodeMono(handle, chunk);
            played.insert(played.end(), got.begin(), got.end());
            auto global = GlobalData::TryGet();
            Ostrel::CriticalSection::Lock lock(global->voiceLock);
            return VoiceOf(handle)->IsFinished();
        });
    }
};

}  // namespace

TEST_F(Streams, AVorbisVoicePlaysItsSegmentsWholeThroughTheDecoderThread)
{
    const std::uint32_t frames = 20000;
    const std::vector<std::int16_t> pcm = audiotest::Sine(frames, 1, 44100, 500.0);
    auto wave = Wave::Create(audiotest::FileOf(audiotest::MakeVorbisWave(pcm, 1, 44100, 7000), "music.wave"));
    ASSERT_EQ(wave->SegmentCount(), 3u);
    const SoundHandle handle = PlayWave(wave, PlayParams{});
    ASSERT_NE(handle, 0u);

    std::vector<std::int16_t> played;
    ASSERT_TRUE(PlayToTheEnd(handle, 1000, played));
    EXPECT_EQ(played.size(), frames);
    const double want = audiotest::Rms(pcm.data(), pcm.size());
    EXPECT_NEAR(audiotest::Rms(played.data(), played.size()), want, want * 0.1);
}

namespace {

std::mutex g_orderLock;
std::vector<const DecodeStream*> g_order;
std::atomic<Ostrel::Signal*> g_gate{nullptr};

std::vector<const DecodeStream*> Order()
{
    std::lock_guard<std::mutex> guard(g_orderLock);
    return g_order;
}

void ClearOrder()
{
    std::lock_guard<std::mutex> guard(g_orderLock);
    g_order.clear();
}

void RecordTurn(const DecodeStream* stream)
{
    {
        std::lock_guard<std::mutex> guard(g_orderLock);
        g_order.push_back(stream);
    }
    if (Ostrel::Signal* gate = g_gate.load())
        gate->Wait();
}

}  // namespace

TEST_F(Streams, TheDecoderServesTheMostStarvedStreamFirst)
{
    const std::vector<std::int16_t> pcm = audiotest::Sine(2000, 1, 44100, 300.0);
    const std::vector<std::uint8_t> wave = audiotest::MakeVorbisWave(pcm, 1, 44100);
    auto keeper = Wave::Create(audiotest::FileOf(wave, "packet.wave"));
    const SegmentView segment = keeper->Segment(0);

    auto a = DecodeStream::Create(1, 4, 8000);
    auto b = DecodeStream::Create(1, 4, 8000);
    auto c = DecodeStream::Create(1, 4, 8000);
    auto push = [&](const Ostrel::Reference<DecodeStream>& s) {
        ASSERT_TRUE(s->Push(keeper.Get(), segment.StreamData(), segment.StreamBytes(), segment.Frames()));
    };
    std::vector<std::int16_t> sink(2000);
    std::int16_t* out[1] = {sink.data()};

    // Equal need: the earlier stream first. Hold the thread on its first choice until every
    // stream has its packet, so that the choice among them is the decoder's alone.
    Ostrel::Signal gate;
    g_gate = &gate;
    DecodeStream::SetTurnHook(&RecordTurn);
    push(a);
    ASSERT_TRUE(audiotest::Eventually([&] { return !Order().empty(); }));
    push(c);
    push(b);
    g_gate = nullptr;
    gate.Set();
    ASSERT_TRUE(audiotest::Eventually([&] { return a->Buffered() + b->Buffered() + c->Buffered() == 6000; }));
    EXPECT_EQ(Order(), (std::vector<const DecodeStream*>{a.Get(), b.Get(), c.Get()}));

    // Now a keeps 1500, b 500, c 1000 buffered; a new stream d has none.
    a->Read(out, 500);
    b->Read(out, 1500);
    c->Read(out, 1000);
    auto d = DecodeStream::Create(1, 4, 8000);
    Ostrel::Signal secondGate;
    g_gate = &secondGate;
    ClearOrder();
    push(d);
    ASSERT_TRUE(audiotest::Eventually([&] { return !Order().empty(); }));
    push(a);
    push(b);
    push(c);
    g_gate = nullptr;
    secondGate.Set();
    ASSERT_TRUE(audiotest::Eventually([&] { return d->Buffered() == 2000 && a->Buffered() == 3500; }));
    EXPECT_EQ(Order(), (std::vector<const DecodeStream*>{d.Get(), b.Get(), c.Get(), a.Get()}));
    DecodeStream::SetTurnHook(nullptr);

    // A full ring is never chosen, a stream without packets neither: nothing more happens.
    ClearOrder();
    a->Read(out, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(Order().empty());
}

TEST_F(Streams, ReleasingAStreamInTheMiddleOfItsTurnIsSafe)
{
    const std::vector<std::int16_t> pcm = audiotest::Sine(30000, 2, 44100, 300.0);
    auto keeper = Wave::Create(audiotest::FileOf(audiotest::MakeVorbisWave(pcm, 2, 44100), "long.wave"));
    const SegmentView segment = keeper->Segment(0);
    for (int round = 0; round < 20; ++round) {
        auto stream = DecodeStream::Create(2, 2, 30000);
        stream->Push(keeper.Get(), segment.StreamData(), segment.StreamBytes(), segment.Frames());
        std::this_thread::sleep_for(std::chrono::microseconds(200 * round));
        stream.Reset();
    }
    keeper.Reset();
    EXPECT_EQ(DecodeStream::ActiveCount(), 0u);
    // A stream parked during its turn is freed by the thread, and its packet's wave with it.
    EXPECT_TRUE(audiotest::Eventually([] {
        RunDeferredReleases();
        return Wave::LiveCount() == 0;
    }));
}

TEST_F(Streams, WavesTheDecoderThreadLetsGoAreReleasedWithoutAnyFurtherCall)
{
    const std::vector<std::int16_t> pcm = audiotest::Sine(3000, 1, 44100, 300.0);
    const std::vector<std::uint8_t> bytes = audiotest::MakeVorbisWave(pcm, 1, 44100);
    auto keeper = Wave::Create(audiotest::FileOf(bytes, "held.wave"));
    const SegmentView segment = keeper->Segment(0);
    auto stream = DecodeStream::Create(1, 2, 8000);
    ASSERT_TRUE(stream->Push(keeper.Get(), segment.StreamData(), segment.StreamBytes(), segment.Frames()));
    keeper.Reset();
    // The packet holds the last reference, and with it the audio state: the thread drops it
    // once the packet is decoded.
    EXPECT_TRUE(audiotest::Eventually([] { return Wave::LiveCount() == 0 && !GlobalData::TryGet(); })) << "decoded";

    // The same for a stream released during its turn: the thread frees it afterwards.
    auto idle = DecodeStream::Create(1, 2, 8000);  // keeps the decoder while the other is parked
    keeper = Wave::Create(audiotest::FileOf(bytes, "held.wave"));
    const SegmentView again = keeper->Segment(0);
    Ostrel::Signal gate;
    g_gate = &gate;
    ClearOrder();
    DecodeStream::SetTurnHook(&RecordTurn);
    ASSERT_TRUE(stream->Push(keeper.Get(), again.StreamData(), again.StreamBytes(), again.Frames()));
    keeper.Reset();
    ASSERT_TRUE(audiotest::Eventually([] { return !Order().empty(); }));
    stream.Reset();
    g_gate = nullptr;
    gate.Set();
    EXPECT_TRUE(audiotest::Eventually([] { return Wave::LiveCount() == 0 && !GlobalData::TryGet(); }))
        << "freed with its stream";
    DecodeStream::SetTurnHook(nullptr);
}

TEST_F(Streams, AStreamShorterThanItsSegmentEndsInSilenceNotInStaleRingData)
{
    const std::vector<std::int16_t> pcm = audiotest::Sine(5000, 1, 44100, 400.0, 15000.0);
    std::vector<std::uint8_t> bytes = audiotest::MakeVorbisWave(pcm, 1, 44100);
    // Declare 9000 frames for a stream that holds 5000.
    const std::uint32_t record = ReadU32(bytes.data() + 12);
    bytes[record + 4] = 9000 & 0xFF;
    bytes[record + 5] = 9000 >> 8;
    auto wave = Wave::Create(audiotest::FileOf(bytes, "short.wave"));
    PlayParams params;
    params.loopCount = 3;  // the third pass wraps the 22050-frame ring over the first
    const SoundHandle handle = PlayWave(wave, params);

    std::vector<std::int16_t> played;
    ASSERT_TRUE(PlayToTheEnd(handle, 1000, played));
    ASSERT_EQ(played.size(), 27000u);
    for (int pass = 0; pass < 3; ++pass) {
        EXPECT_GT(audiotest::Rms(played.data() + pass * 9000, 4000), 5000.0) << "pass " << pass;
        for (int i = 5000; i < 9000; ++i)
            ASSERT_EQ(played[pass * 9000 + i], 0) << "pass " << pass << " frame " << i;
    }
}

TEST_F(Streams, ALoopPassIsNotLostWhileThePendingPoolIsEmpty)
{
    const std::vector<std::int16_t> pcm = audiotest::Sine(2000, 1, 44100, 400.0);
    auto wave = Wave::Create(audiotest::FileOf(audiotest::MakeVorbisWave(pcm, 1, 44100), "thrice.wave"));
    PlayParams params;
    params.loopCount = 3;
    const SoundHandle handle = PlayWave(wave, params);

    // Every pending node but one taken: the voice schedules its first pass, then finds none for
    // the second, feed after feed.
    std::vector<PendingNode*> held;
    {
        auto global = GlobalData::TryGet();
        Ostrel::CriticalSection::Lock lock(global->voiceLock);
        while (global->pending.FreeCount() > 1)
            held.push_back(global->pending.Take());
    }
    for (int feed = 0; feed < 4; ++feed)
        DecodeMono(handle, 0);
    {
        auto global = GlobalData::TryGet();
        Ostrel::CriticalSection::Lock lock(global->voiceLock);
        for (PendingNode* node : held)
            global->pending.Free(node);
    }

    std::vector<std::int16_t> played;
    ASSERT_TRUE(PlayToTheEnd(handle, 1000, played));
    EXPECT_EQ(played.size(), 3 * pcm.size());
}

TEST_F(Streams, AStreamWaveAtARateBelow60HzStillGetsAStreamToPlayThrough)
{
    const std::vector<std::int16_t> pcm = audiotest::Sine(300, 1, 44100, 400.0);
    std::vector<std::uint8_t> bytes = audiotest::MakeVorbisWave(pcm, 1, 44100);
    bytes[16] = 30;  // (30 / 60) x 30 frames of prefetch: none
    bytes[17] = bytes[18] = bytes[19] = 0;
    auto wave = Wave::Create(audiotest::FileOf(bytes, "slow.wave"));
    const SoundHandle handle = PlayWave(wave, PlayParams{});
    ASSERT_NE(handle, 0u);

    std::vector<std::int16_t> played;
    ASSERT_TRUE(PlayToTheEnd(handle, 100, played));
    EXPECT_EQ(played.size(), pcm.size());
}
