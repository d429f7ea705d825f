#pragma once
// The base of the engine audio tests: the real output replaced by a manual device, and at the
// end a check that every voice and wave is gone and with them the shared state.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Audio/DeferredRelease.h"
#include "Audio/GlobalData.h"
#include "Audio/Sound.h"
#include "Audio/Wave.h"
#include "engine/Audio/Support/fake_output.h"

namespace audiotest {

class AudioTest : public ::testing::Test {
protected:
    void TearDown() override;

    // A wave of ADPCM segments (interleaved frames each) with the given loop region.
    static Ostrel::Reference<Ostrel::Audio::Wave> AdpcmWave(const std::vector<std::vector<std::int16_t>>& segments,
                                                            unsigned channels, std::uint32_t rate,
                                                            const char* name = "test.wave", int loopStart = -1,
                                                            int loopEnd = -1);
    // Frames of one constant level.
    static std::vector<std::int16_t> Level(std::uint32_t frames, unsigned channels, std::int16_t level);

    // The voice behind a live handle; the caller holds the voice lock.
    static Ostrel::Audio::Voice* VoiceOf(Ostrel::SoundHandle handle);
    // Decodes up to `frames` frames of a mono voice straight from its queue.
    static std::vector<std::int16_t> DecodeMono(Ostrel::SoundHandle handle, std::uint32_t frames);
    // One call of the mixer into fresh output buffers.
    static std::vector<std::vector<float>> Mix(std::uint32_t outputChannels, std::uint32_t frames,
                                               std::uint32_t rate = 48000);

    FakeOutput m_output;
};

}  // namespace audiotest
