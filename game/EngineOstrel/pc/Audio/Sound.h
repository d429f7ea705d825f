#pragma once
// Playing waves: voices handed out through sound handles, stolen by priority when all 48 play.

#include <cstdint>

#include "Audio/Wave.h"
#include "Ostrel/core/Reference.h"

namespace Ostrel {

// Bits 0-6 the handle slot, bits 7-31 its generation; 0 means no sound.
using SoundHandle = std::uint32_t;

namespace Audio {

struct PlayParams {
    std::int32_t priority = 0;
    float volume = 1.0f;
    float reserved[2] = {0.0f, 0.0f};
    float pitch = 1.0f;
    // 1 plays once, n > 1 plays the loop region n times, a negative count loops for ever.
    std::int32_t loopCount = 1;
};

// The smallest pitch a voice plays at: a pitch of zero or below (or not a number) would never
// move through its wave.
inline constexpr float kMinimumPitch = 1.0f / 1024.0f;

SoundHandle PlayWave(const Reference<Wave>& wave, const PlayParams& params);
// Each ignores a stale, zero or foreign handle.
void StopSound(SoundHandle handle);
void SetSoundVolume(SoundHandle handle, float volume);
void PauseSound(SoundHandle handle);
void ResumeSound(SoundHandle handle);
void StopAllSounds();
void SetMuted(bool muted);

// Whether the handle still names a playing (or paused) sound.
bool IsSoundPlaying(SoundHandle handle);

struct GlobalData;
struct HandleSlot;
struct Voice;

HandleSlot* LookupHandle(GlobalData& global, SoundHandle handle);
void FreeHandleSlot(GlobalData& global, HandleSlot* slot);
void FreeVoice(GlobalData& global, Voice* voice);
Voice* AllocateVoice(GlobalData& global, std::uint32_t channels, std::int32_t priority,
                     void (*stopFunction)(Voice*, void*), void* stopArgument, std::uint32_t prefetchFrames);
SoundHandle MakeHandle(GlobalData& global, const HandleSlot* slot);

}  // namespace Audio
}  // namespace Ostrel
