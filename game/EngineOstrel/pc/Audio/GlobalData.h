#pragma once
// Ostrel::Audio::GlobalData: the one shared audio state. It is made by the first wave load (or
// the first SetMuted) and lives while any wave or voice holds a user of it; with it live the
// logical device and its output device, whose output thread runs the mixer.

#include <atomic>
#include <cstdint>
#include <vector>

#include "Audio/Format/WaveFormat.h"
#include "Audio/List.h"
#include "Audio/LogicalDevice.h"
#include "Audio/Voice.h"
#include "Ostrel/core/Pool.h"
#include "Ostrel/core/Reference.h"
#include "Ostrel/core/SingletonHolder.h"
#include "Win/Thread/CriticalSection.h"

namespace Ostrel::Audio {

inline constexpr std::uint32_t kVoiceCount = 48;
inline constexpr std::uint32_t kHandleSlotCount = 128;
inline constexpr std::uint32_t kPendingNodeCount = 1536;
inline constexpr std::uint32_t kWaveBuckets = 1024;

struct GlobalData {
    GlobalData();
    ~GlobalData();
    GlobalData(const GlobalData&) = delete;
    GlobalData& operator=(const GlobalData&) = delete;

    // One user of the shared state, made when there is none.
    static GlobalData* Acquire();
    static void Release();
    // A user of the state when it exists; never makes it.
    static SingletonHolder<GlobalData>::Handle TryGet();

    Reference<LogicalDevice> device;

    // Mixer scratch: 16-bit and float channel areas, and a mono voice resampled.
    std::vector<std::int16_t> scratch16;
    std::vector<float> scratchFloat;
    std::vector<float> monoMix;

    CriticalSection waveLock;
    struct Bucket {
        Wave* head;
        Wave* tail;
    };
    Bucket waves[kWaveBuckets] = {};

    Pool<QueueEntry> entries;
    Pool<PendingNode> pending;

    CriticalSection voiceLock;
    Pool<Voice> voices;
    Voice* activeHead = nullptr;
    Voice* activeTail = nullptr;

    HandleSlot slots[kHandleSlotCount] = {};
    HandleSlot* activeSlotHead = nullptr;
    HandleSlot* activeSlotTail = nullptr;
    HandleSlot* freeSlotHead = nullptr;
    HandleSlot* freeSlotTail = nullptr;

    // The mute count lives outside the state (MuteCount), so muting holds across a state that
    // goes and comes back.

    // Wave table, under the wave lock.
    void LinkWave(Wave* wave);
    void UnlinkWave(Wave* wave);
};

// Above 0 while muted: the mixer then plays every voice at gain 0 but still advances it.
std::atomic<std::int32_t>& MuteCount();

}  // namespace Ostrel::Audio
