#include "Audio/GlobalData.h"

#include "Audio/DeferredRelease.h"
#include "Audio/Device.h"
#include "Audio/Mixer.h"
#include "Audio/Wave.h"

namespace Ostrel::Audio {
namespace {

constinit SingletonHolder<GlobalData> s_global;

}  // namespace

std::atomic<std::int32_t>& MuteCount()
{
    static std::atomic<std::int32_t> count{0};
    return count;
}

GlobalData* GlobalData::Acquire()
{
    return s_global.Acquire();
}

void GlobalData::Release()
{
    s_global.Release();
}

SingletonHolder<GlobalData>::Handle GlobalData::TryGet()
{
    return s_global.TryGet();
}

GlobalData::GlobalData()
{
    // The output thread may call the mixer before the pools exist; it then finds no voices.
    device = LogicalDevice::Create([this](std::uint32_t channels, float* const* buffers, std::uint32_t frames,
                                          std::uint32_t rate) { MixVoices(this, channels, buffers, frames, rate); });
    CriticalSection::Lock lock(voiceLock);
    entries.Init(kQueueEntryCount);
    pending.Init(kPendingNodeCount);
    voices.Init(kVoiceCount);
    for (HandleSlot& slot : slots)
        AppendNode(freeSlotHead, freeSlotTail, &slot);
}

GlobalData::~GlobalData()
{
    // The output fades out and stops before anything it reads goes away.
    device.Reset();
}

void GlobalData::LinkWave(Wave* wave)
{
    Bucket& bucket = waves[wave->m_key & (kWaveBuckets - 1)];
    AppendNode(bucket.head, bucket.tail, wave);
}

void GlobalData::UnlinkWave(Wave* wave)
{
    Bucket& bucket = waves[wave->m_key & (kWaveBuckets - 1)];
    UnlinkNode(bucket.head, bucket.tail, wave);
}

}  // namespace Ostrel::Audio
