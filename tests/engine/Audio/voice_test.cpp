/*
 * Starts voices with PlayWave and checks what they play, which voice gives way when all are taken,
 * how handles go stale and how pauses count. Decoded output is pulled straight from a voice with
 * DecodeMono, while Mix runs the mixer, which moves voices on and frees finished ones. A handle
 * holds the slot index in its low 7 bits and the slot's generation above them. Tests that look
 * into GlobalData hold voiceLock while they do.
 */
#include <cmath>
#include <numeric>

#include "engine/Audio/Support/audio_test_base.h"

using namespace Ostrel::Audio;
using Ostrel::SoundHandle;

namespace {

class Voices : public audiotest::AudioTest {
protected:
    // Segment k holds the level 2000 x (k + 1), so the decoded level names the segment.
    static Ostrel::Reference<Wave> NumberedWave(int segments, int loopStart, int loopEnd)
    {
        // Levels have to fit 16 bits, so 16 segments (up to 32000) are the most this can number.
        std::vector<std::vector<std::int16_t>> data;
        for (int k = 0; k < segments; ++k)
            data.push_back(Level(kSegmentFrames, 1, static_cast<std::int16_t>(2000 * (k + 1))));
        return AdpcmWave(data, 1, 48000, "numbered.wave", loopStart, loopEnd);
    }

    // The segment numbers the voice plays, read from the decoded levels.
    static std::vector<int> PlayedSegments(SoundHandle handle, std::uint32_t maxFrames)
    {
        const std::vector<std::int16_t> pcm = DecodeMono(handle, maxFrames);
        std::vector<int> played;
        // Only the second half of each segment, frames 80 to 159, is averaged, which leaves out
        // the start, where adpcm may still be adapting to the new level. A mean of 3990 gives
        // 1.995, rounds to 2 and names segment 1.
        for (std::size_t at = 0; at + kSegmentFrames <= pcm.size(); at += kSegmentFrames) {
            const double mean =
                std::accumulate(pcm.begin() + at + kSegmentFrames / 2, pcm.begin() + at + kSegmentFrames, 0.0) /
                (kSegmentFrames / 2);
            played.push_back(static_cast<int>(std::lround(mean / 2000.0)) - 1);
        }
        // A partial segment at the end would be skipped by the loop above, so it is caught here.
        EXPECT_EQ(pcm.size() % kSegmentFrames, 0u);
        return played;
    }

    static constexpr std::uint32_t kSegmentFrames = 160;
};

PlayParams Params(std::int32_t priority, std::int32_t loopCount = 1)
{
    PlayParams params;
    params.priority = priority;
    params.loopCount = loopCount;
    return params;
}

}  // namespace

TEST_F(Voices, LoopCountRepeatsTheLoopRegionAfterTheLeadIn)
{
    // The loop end is exclusive: segments 1 and 2 play three times between a single 0 and a single
    // 3, eight segments in all.
    auto wave = NumberedWave(4, 1, 3);
    const SoundHandle handle = PlayWave(wave, Params(0, 3));
    EXPECT_EQ(PlayedSegments(handle, 100 * kSegmentFrames), (std::vector<int>{0, 1, 2, 1, 2, 1, 2, 3}));
    EXPECT_TRUE(IsSoundPlaying(handle));
    Mix(2, 64);  // the mixer frees the finished voice's slot
    EXPECT_FALSE(IsSoundPlaying(handle));
}

TEST_F(Voices, LoopMarksOutsideTheWaveMeanTheWholeWave)
{
    struct Case {
        int loopStart, loopEnd;
    };
    // The first case has its start past the last segment and its end before the start; the second
    // has both past the end.
    for (const Case& c : {Case{9, 0}, Case{7, 12}}) {
        auto wave = NumberedWave(3, c.loopStart, c.loopEnd);
        const SoundHandle handle = PlayWave(wave, Params(0, 2));
        EXPECT_EQ(PlayedSegments(handle, 100 * kSegmentFrames), (std::vector<int>{0, 1, 2, 0, 1, 2}));
        StopSound(handle);
    }
}

TEST_F(Voices, ForeverLoopingPlaysUntilStopped)
{
    auto wave = NumberedWave(1, 0, 1);
    const SoundHandle handle = PlayWave(wave, Params(31, -1));
    // The voice never ends by itself, so the frame limit is what stops this read.
    EXPECT_EQ(PlayedSegments(handle, 20 * kSegmentFrames), std::vector<int>(20, 0));
    EXPECT_TRUE(IsSoundPlaying(handle));
    StopSound(handle);
    EXPECT_FALSE(IsSoundPlaying(handle));
    StopSound(handle);  // stale: nothing happens
}

TEST_F(Voices, NothingPlaysForANullWaveOrALoopCountOfZero)
{
    auto wave = NumberedWave(1, 0, 1);
    EXPECT_EQ(PlayWave(wave, Params(0, 0)), 0u);
    EXPECT_EQ(PlayWave(Ostrel::Reference<Wave>(), Params(0)), 0u);
}

TEST_F(Voices, The49thSoundStealsTheLatestOfTheLowestPriorityOrGetsNothing)
{
    auto wave = NumberedWave(1, 0, 1);
    std::vector<SoundHandle> handles;
    // Endless loops keep all 48 voices alive, so that no slot comes free by itself. Voices 10 and
    // 20 have priority 3, the rest 5.
    for (int i = 0; i < 48; ++i)
        handles.push_back(PlayWave(wave, Params(i == 10 || i == 20 ? 3 : 5, -1)));
    for (SoundHandle handle : handles)
        ASSERT_NE(handle, 0u);

    EXPECT_EQ(PlayWave(wave, Params(2, -1)), 0u) << "below every playing voice";

    const SoundHandle stealer = PlayWave(wave, Params(4, -1));
    ASSERT_NE(stealer, 0u);
    EXPECT_FALSE(IsSoundPlaying(handles[20])) << "the later of the two lowest";
    EXPECT_TRUE(IsSoundPlaying(handles[10]));
    StopSound(handles[20]);  // its handle is stale now and stops nothing
    EXPECT_TRUE(IsSoundPlaying(stealer));

    // An equal priority is enough to steal. The voices now have priorities 5 and 4 except number
    // 10, which is the last one at 3 and gives way.
    const SoundHandle equal = PlayWave(wave, Params(3, -1));
    ASSERT_NE(equal, 0u);
    EXPECT_FALSE(IsSoundPlaying(handles[10]));
}

TEST_F(Voices, HandleGenerationsWrapWithoutEverMakingHandleZero)
{
    auto wave = NumberedWave(1, 0, 1);
    {
        auto global = GlobalData::TryGet();
        Ostrel::CriticalSection::Lock lock(global->voiceLock);
        // This is the highest value that fits the 25 generation bits, so the next play wraps it to
        // 0. Slot 1 can use that and gets handle 1, but slot 0 would get handle 0, which means no
        // sound, so it moves on to generation 1 and handle 128.
        global->slots[0].generation = (1u << 25) - 1;
        global->slots[1].generation = (1u << 25) - 1;
    }
    // Free slots are taken in index order at first.
    const SoundHandle zero = PlayWave(wave, Params(0, -1));
    const SoundHandle one = PlayWave(wave, Params(0, -1));
    EXPECT_EQ(zero, 0u | 1u << 7);
    EXPECT_EQ(one, 1u);
    EXPECT_TRUE(IsSoundPlaying(zero));
    EXPECT_TRUE(IsSoundPlaying(one));
    EXPECT_FALSE(IsSoundPlaying(0));
}

TEST_F(Voices, AFreedSlotIsReusedAsLateAsPossibleSoOldHandlesStayStale)
{
    auto wave = NumberedWave(1, 0, 1);
    const SoundHandle first = PlayWave(wave, Params(0, -1));
    StopSound(first);
    const SoundHandle second = PlayWave(wave, Params(0, -1));
    // The low 7 bits differ, so the second sound went to another slot although the first one was
    // free again.
    EXPECT_NE(second & 0x7F, first & 0x7F);
    EXPECT_FALSE(IsSoundPlaying(first));
}

TEST_F(Voices, PausesNestAndAPausedVoiceKeepsItsPlace)
{
    auto wave = NumberedWave(1, 0, 1);
    const SoundHandle handle = PlayWave(wave, Params(0, -1));
    // Combines both progress counters in one number, so that a single comparison shows whether the
    // voice moved.
    auto position = [&] {
        auto global = GlobalData::TryGet();
        Ostrel::CriticalSection::Lock lock(global->voiceLock);
        return VoiceOf(handle)->fedFrames + 1000000u * VoiceOf(handle)->readPosition;
    };
    ResumeSound(handle);  // not paused: nothing to undo
    PauseSound(handle);
    PauseSound(handle);
    ResumeSound(handle);
    const auto before = position();
    Mix(2, 100);
    EXPECT_EQ(position(), before) << "still paused once";
    ResumeSound(handle);
    Mix(2, 100);
    EXPECT_NE(position(), before);
    // The pause count is already 0 here. If this resume took it to -1, the following pause would
    // only bring it back to 0 and the voice would keep playing.
    ResumeSound(handle);
    PauseSound(handle);
    const auto paused = position();
    Mix(2, 100);
    EXPECT_EQ(position(), paused) << "one resume too many is not banked";
}
