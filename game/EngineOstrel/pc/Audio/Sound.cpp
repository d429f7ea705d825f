/*
 * Starts, controls and stops sounds through numeric handles. PlayWave pairs a free handle slot
 * with a voice from the pool; the calls that take a handle go through WithSlot, which turns it
 * back into its slot and does nothing when the sound has ended. A slot is on the active list while
 * it has a voice and on the free list otherwise. The helpers that take a GlobalData leave the
 * voice lock to their caller, and deferred releases run after the lock is let go.
 */
#include "Audio/Sound.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "Audio/DecodeStream.h"
#include "Audio/DeferredRelease.h"
#include "Audio/GlobalData.h"

namespace Ostrel::Audio {
namespace {

// The handle holds the generation shifted left by 7, so it has 25 bits and must wrap here.
constexpr std::uint32_t kGenerationLimit = 1u << 25;
constexpr std::uint32_t kDecodePackets = 16;

// The stop function of voices started by PlayWave, with the slot as argument. AllocateVoice calls
// it after freeing the voice, so it must not touch the voice.
void OnVoiceStopped(Voice*, void* argument)
{
    auto& global = *GlobalData::TryGet();
    auto* slot = static_cast<HandleSlot*>(argument);
    slot->voice = nullptr;
    UnlinkNode(global.activeSlotHead, global.activeSlotTail, slot);
    AppendNode(global.freeSlotHead, global.freeSlotTail, slot);
}

}  // namespace

SoundHandle MakeHandle(GlobalData& global, const HandleSlot* slot)
{
    // Slot 3 at generation 5 gives 3 | 640 = 643.
    return static_cast<SoundHandle>(slot - global.slots) | slot->generation << 7;
}

HandleSlot* LookupHandle(GlobalData& global, SoundHandle handle)
{
    HandleSlot* slot = &global.slots[handle & 0x7F];
    // An ended sound's slot has no voice, and a reused slot has moved to another generation;
    // either way the old handle finds nothing.
    if (!slot->voice || (handle >> 7) != slot->generation)
        return nullptr;
    return slot;
}

void FreeVoice(GlobalData& global, Voice* voice)
{
    voice->Destroy(global);
    global.voices.Free(voice);
}

// Does the work of OnVoiceStopped itself, without calling the voice's stop function. Slots join
// the tail and PlayWave takes the head, so a freed slot rests as long as possible before reuse.
void FreeHandleSlot(GlobalData& global, HandleSlot* slot)
{
    FreeVoice(global, slot->voice);
    slot->voice = nullptr;
    UnlinkNode(global.activeSlotHead, global.activeSlotTail, slot);
    AppendNode(global.freeSlotHead, global.freeSlotTail, slot);
}

// Returns null when the pool is empty and every active voice outranks the request.
Voice* AllocateVoice(GlobalData& global, std::uint32_t channels, std::int32_t priority,
                     void (*stopFunction)(Voice*, void*), void* stopArgument, std::uint32_t prefetchFrames)
{
    if (global.voices.FreeCount() == 0) {
        Voice* victim = nullptr;
        // Finds the lowest priority not above the request, the later voice winning a tie: for a
        // request of 5 against 5, 2, 7, 2 it is the last 2.
        for (Voice* voice = global.activeHead; voice; voice = voice->next)
            if (voice->priority <= priority && (!victim || voice->priority <= victim->priority))
                victim = voice;
        if (!victim)
            return nullptr;
        // Copied out first, because the voice is destroyed before its stop function runs.
        const Voice::StopFunction stop = victim->stopFunction;
        void* argument = victim->stopArgument;
        FreeVoice(global, victim);
        if (stop)
            stop(victim, argument);
    }
    Voice* voice = global.voices.Take();
    voice->Construct(global);
    voice->priority = priority;
    voice->stopFunction = stopFunction;
    voice->stopArgument = stopArgument;
    voice->channels = channels;
    // Zero is how the caller says the voice needs no stream.
    if (prefetchFrames > 0)
        voice->stream = DecodeStream::Create(channels, kDecodePackets, prefetchFrames).Detach();
    return voice;
}

SoundHandle PlayWave(const Reference<Wave>& wave, const PlayParams& params)
{
    if (!wave || params.loopCount == 0)
        return 0;
    // Paired with the Release at the end, so a return added in between must release too.
    GlobalData& global = *GlobalData::Acquire();
    SoundHandle handle = 0;
    {
        CriticalSection::Lock lock(global.voiceLock);
        HandleSlot* slot = global.freeSlotHead;
        // A stream wave gets its stream even at a rate below 60 Hz, where the prefetch rounds to 0.
        const std::uint32_t prefetch =
            IsStreamCodec(wave->LastCodec()) ? std::max(wave->SampleRate() / 60 * 30, 1u) : 0;
        // Entries are checked first, so no playing voice is stolen for a wave that lacks them. The
        // slot stays on the free list until a voice is found, leaving nothing to undo on failure.
        if (slot && global.entries.FreeCount() >= wave->SegmentCount()) {
            Voice* voice = AllocateVoice(global, wave->Channels(), params.priority, &OnVoiceStopped, slot, prefetch);
            if (voice) {
                voice->volume = params.volume;
                voice->reserved[0] = params.reserved[0];
                voice->reserved[1] = params.reserved[1];
                voice->sourceRate = wave->SampleRate();
                // Written so that a NaN, which fails the comparison, also takes the minimum.
                voice->pitch = params.pitch > kMinimumPitch ? params.pitch : kMinimumPitch;
                voice->BuildQueue(global, wave.Get(), 3);
                voice->queue.repeatCount = params.loopCount;

                UnlinkNode(global.freeSlotHead, global.freeSlotTail, slot);
                AppendNode(global.activeSlotHead, global.activeSlotTail, slot);
                // The new generation makes the slot's earlier handles stale. Slot 0 skips
                // generation 0 on wrapping, since the two together would make handle 0, which
                // means no sound.
                if (++slot->generation == kGenerationLimit)
                    slot->generation = slot == &global.slots[0] ? 1 : 0;
                slot->voice = voice;
                handle = MakeHandle(global, slot);
            }
        }
    }
    RunDeferredReleases();
    GlobalData::Release();
    return handle;
}

namespace {

// Runs `action` on the live slot of the handle under the voice lock.
template <class Action>
void WithSlot(SoundHandle handle, Action action)
{
    auto global = GlobalData::TryGet();
    if (!global || handle == 0)
        return;
    {
        CriticalSection::Lock lock(global->voiceLock);
        if (HandleSlot* slot = LookupHandle(*global, handle))
            action(*global, slot);
    }
    RunDeferredReleases();
}

}  // namespace

void StopSound(SoundHandle handle)
{
    WithSlot(handle, [](GlobalData& global, HandleSlot* slot) { FreeHandleSlot(global, slot); });
}

void SetSoundVolume(SoundHandle handle, float volume)
{
    WithSlot(handle, [volume](GlobalData&, HandleSlot* slot) {
        // Relaxed order is enough, as no other data is published with the volume.
        std::atomic_ref<float> current(slot->voice->volume);
        if (current.load(std::memory_order_relaxed) != volume)
            current.store(volume, std::memory_order_relaxed);
    });
}

void PauseSound(SoundHandle handle)
{
    // Pauses nest: two of them need two resumes.
    WithSlot(handle, [](GlobalData&, HandleSlot* slot) { ++slot->voice->pauseCount; });
}

void ResumeSound(SoundHandle handle)
{
    WithSlot(handle, [](GlobalData&, HandleSlot* slot) {
        // A surplus resume is dropped, so it cannot cancel a later pause.
        if (slot->voice->pauseCount > 0)
            --slot->voice->pauseCount;
    });
}

bool IsSoundPlaying(SoundHandle handle)
{
    bool playing = false;
    WithSlot(handle, [&playing](GlobalData&, HandleSlot*) { playing = true; });
    return playing;
}

void StopAllSounds()
{
    auto global = GlobalData::TryGet();
    if (!global)
        return;
    {
        CriticalSection::Lock lock(global->voiceLock);
        // Each pass unlinks the head, so the loop must read it afresh.
        while (HandleSlot* slot = global->activeSlotHead)
            FreeHandleSlot(*global, slot);
    }
    RunDeferredReleases();
}

void SetMuted(bool muted)
{
    // Mutes are counted, so two mutes and one unmute still leave one standing.
    MuteCount().fetch_add(muted ? 1 : -1, std::memory_order_relaxed);
}

}  // namespace Ostrel::Audio
