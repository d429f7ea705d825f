/*
 * Shares loaded waves through the hash buckets of GlobalData. Create checks the bytes, then under
 * waveLock either takes a reference to a matching live wave or links a new one; Release unlinks
 * under the same lock and deletes. Every new wave also holds a user of GlobalData, so the table
 * outlives the waves in it.
 */
#include "Audio/Wave.h"

#include <atomic>

#include "Audio/GlobalData.h"
#include "Win/Os/Exception.h"
#include "Win/Os/Memory.h"

namespace Ostrel::Audio {
namespace {

std::atomic<std::uint32_t> g_liveWaves{0};

}  // namespace

std::uint32_t Wave::LiveCount()
{
    return g_liveWaves.load();
}

Reference<Wave> Wave::Create(WaveFile file)
{
    if (const char* problem = CheckWave(file.data, file.size))
        ThrowFormat("Bad wave file \"%s\" - %s", file.name.c_str(), problem);

    GlobalData& global = *GlobalData::Acquire();
    Reference<Wave> result;
    {
        CriticalSection::Lock lock(global.waveLock);
        const std::uint32_t key = file.nameHash;
        // Different hashes can share a bucket, so the full key and the identity are compared as
        // well.
        for (Wave* wave = global.waves[key & (kWaveBuckets - 1)].head; wave; wave = wave->next) {
            if (wave->m_key == key && wave->m_file.identity == file.identity) {
                // A wave whose count already reached 0 is on its way out: a new one replaces it.
                std::atomic_ref<LONG> count(wave->referenceCount);
                // The count is raised only from above 0: 2 becomes 3, but 0 stays 0. A failed
                // exchange reloads seen, and the loop tests it again.
                LONG seen = count.load();
                while (seen > 0 && !count.compare_exchange_weak(seen, seen + 1)) {
                }
                if (seen > 0) {
                    result = Reference<Wave>::Adopt(wave);
                    break;
                }
            }
        }
        if (!result) {
            auto* wave = new (AllocTag{"Wave"}) Wave;
            // file is empty after the move, so the lines below read from m_file. CheckWave has
            // already shown that the table offset at byte 12 lies inside the data.
            wave->m_file = std::move(file);
            wave->m_header = wave->m_file.data;
            wave->m_segments = wave->m_file.data + ReadU32(wave->m_file.data + 12);
            wave->m_key = wave->m_file.nameHash;
            global.LinkWave(wave);
            ++g_liveWaves;
            GlobalData::Acquire();  // the wave's own user, until Wave::Release
            result = Reference<Wave>::Adopt(wave);
        }
    }
    GlobalData::Release();
    return result;
}

void Wave::Release(void* self)
{
    auto* wave = static_cast<Wave*>(self);
    auto global = GlobalData::TryGet();
    {
        // Create never revives a wave whose count reached 0, so this one goes.
        CriticalSection::Lock lock(global->waveLock);
        global->UnlinkWave(wave);
    }
    --g_liveWaves;
    delete wave;
    global = {};
    GlobalData::Release();
}

}  // namespace Ostrel::Audio
