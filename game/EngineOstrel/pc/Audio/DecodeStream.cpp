/*
 * Runs Vorbis decoding on one shared thread, so that voices only queue packets and copy out
 * finished frames. Push fills a packet slot and Read drains the frame ring; both post a semaphore
 * that wakes the thread, which chooses a stream under the lock and decodes a bounded turn without
 * it. Two atomic counts hand slots and frames between the two sides, so each ring index is moved
 * by one side only. A stream whose last reference goes during its turn is parked, and the thread
 * frees it afterwards.
 */
#include "Audio/DecodeStream.h"

#include <algorithm>
#include <atomic>

#include "Audio/DeferredRelease.h"
#include "Audio/List.h"
#include "Audio/Tremor/VorbisDecoder.h"
#include "Audio/Wave.h"
#include "Ostrel/core/SingletonHolder.h"
#include "Win/Os/Memory.h"
#include "Win/Thread/CriticalSection.h"
#include "Win/Thread/Sync.h"
#include "Win/Thread/Thread.h"

namespace Ostrel::Audio {

struct AsyncDecoder {
    AsyncDecoder();
    ~AsyncDecoder();
    static int Run(void* self);
    void FreeParked();

    // Guards both lists, the links inside the streams and `decoding`; a turn itself runs without
    // it.
    CriticalSection lock;
    DecodeStream* activeHead = nullptr;
    DecodeStream* activeTail = nullptr;
    DecodeStream* parkedHead = nullptr;
    DecodeStream* parkedTail = nullptr;
    // The stream whose turn is running, or null; tells Destroy whether it may delete at once.
    DecodeStream* decoding = nullptr;
    Ostrel::Thread thread;
    // Counts hints, not packets: a wake that finds nothing to decode just waits again.
    Semaphore work;
    std::atomic<bool> quit{false};
};

namespace {

constinit SingletonHolder<AsyncDecoder> s_decoder;
std::atomic<DecodeStream::TurnHook> g_turnHook{nullptr};

}  // namespace

AsyncDecoder::AsyncDecoder()
{
    // Started in the body, once every member exists, since Run uses them at once.
    thread.Start(&AsyncDecoder::Run, this, {THREAD_PRIORITY_NORMAL, DecodeStream::kThreadStackBytes});
}

AsyncDecoder::~AsyncDecoder()
{
    // Set before the post, so that the wake it causes finds the flag.
    quit = true;
    work.Release(1);
    try {
        thread.Join();
    } catch (...) {
    }
    CriticalSection::Lock guard(lock);
    FreeParked();
}

// The caller holds the lock. With nothing parked it returns early and leaves the release thread
// asleep.
void AsyncDecoder::FreeParked()
{
    if (!parkedHead)
        return;
    while (DecodeStream* stream = parkedHead) {
        UnlinkNode(parkedHead, parkedTail, stream);
        delete stream;
    }
    // The waves of their packets may be the last ones; no game-thread call need follow.
    ScheduleDeferredReleases();
}

int AsyncDecoder::Run(void* self)
{
    auto* decoder = static_cast<AsyncDecoder*>(self);
    SetThreadName("Ostrel::Audio::AsyncDecoder");
    for (;;) {
        decoder->work.Wait();
        if (decoder->quit)
            return 0;
        DecodeStream* chosen = nullptr;
        {
            CriticalSection::Lock guard(decoder->lock);
            // Streams without packets or with a full ring are passed over; of the rest the one
            // with the fewest frames wins, the earlier on a tie. With 500, 200 and 200 buffered,
            // the second is chosen.
            std::uint32_t fewest = 0;
            for (DecodeStream* stream = decoder->activeHead; stream; stream = stream->next) {
                const std::uint32_t buffered = stream->Buffered();
                if (stream->m_queued.load(std::memory_order_acquire) == 0 || buffered >= stream->m_ringFrames)
                    continue;
                if (!chosen || buffered < fewest) {
                    chosen = stream;
                    fewest = buffered;
                }
            }
            // Recorded under the same hold of the lock as the choice, so Destroy cannot delete the
            // stream in between.
            decoder->decoding = chosen;
        }
        if (!chosen)
            continue;
        if (const DecodeStream::TurnHook hook = g_turnHook.load())
            hook(chosen);
        const bool again = chosen->DecodeTurn(DecodeStream::kTurnBudget);
        {
            // Frees the stream if it was dropped during its turn, so `chosen` must not be used
            // past this point.
            CriticalSection::Lock guard(decoder->lock);
            decoder->decoding = nullptr;
            decoder->FreeParked();
        }
        if (again)
            decoder->work.Release(1);
    }
}

DecodeStream::DecodeStream(std::uint32_t channels, std::uint32_t packetCapacity, std::uint32_t ringFrames)
    : CountedHeader(&DecodeStream::Destroy, this),
      m_decoder(nullptr),
      m_channels(channels),
      m_packetCapacity(packetCapacity),
      m_packets(new Packet[packetCapacity]()),
      m_vorbis(VorbisDecoder::Create()),
      m_ringFrames(ringFrames),
      m_ring(new std::int16_t[static_cast<std::size_t>(ringFrames) * channels]())
{
}

DecodeStream::~DecodeStream()
{
    // A half-decoded packet still counts in m_queued, so its owner is released here too.
    for (; m_queued > 0; --m_queued) {
        ReleaseWaveLater(m_packets[m_readIndex].owner);
        m_readIndex = (m_readIndex + 1) % m_packetCapacity;
    }
    m_vorbis->Release();
    delete[] m_packets;
    delete[] m_ring;
}

Reference<DecodeStream> DecodeStream::Create(std::uint32_t channels, std::uint32_t packetCapacity,
                                             std::uint32_t ringFrames)
{
    // A packet capacity of 0 would make the index steps divide by zero, hence the minimum of 1.
    auto* stream =
        new (AllocTag{"AsyncDecoder"}) DecodeStream(channels, std::max(packetCapacity, 1u), std::max(ringFrames, 1u));
    // One hold on the decoder per stream, given back at the end of Destroy.
    AsyncDecoder* decoder = s_decoder.Acquire();
    stream->m_decoder = decoder;
    CriticalSection::Lock guard(decoder->lock);
    AppendNode(decoder->activeHead, decoder->activeTail, stream);
    return Reference<DecodeStream>::Adopt(stream);
}

void DecodeStream::Destroy(void* self)
{
    auto* stream = static_cast<DecodeStream*>(self);
    AsyncDecoder* decoder = stream->m_decoder;
    {
        CriticalSection::Lock guard(decoder->lock);
        UnlinkNode(decoder->activeHead, decoder->activeTail, stream);
        if (decoder->decoding == stream) {
            // The thread frees it after its turn.
            AppendNode(decoder->parkedHead, decoder->parkedTail, stream);
        } else {
            delete stream;
        }
    }
    // Outside the lock's scope, since this may end the decoder and the lock with it.
    s_decoder.Release();
}

bool DecodeStream::Referenced() const
{
    return std::atomic_ref<LONG>(const_cast<LONG&>(referenceCount)).load(std::memory_order_acquire) > 0;
}

bool DecodeStream::Push(Wave* owner, const std::uint8_t* data, std::uint32_t bytes, std::uint32_t frames)
{
    if (m_queued.load(std::memory_order_acquire) == m_packetCapacity)
        return false;
    // Taken before the slot is published, or the thread could finish the packet and release a
    // reference not yet added.
    AddReference(owner);
    m_packets[m_writeIndex] = {owner, data, bytes, frames};
    m_writeIndex = (m_writeIndex + 1) % m_packetCapacity;
    // Publishes the slot: the thread's acquire load of the count then sees the packet's fields.
    m_queued.fetch_add(1, std::memory_order_acq_rel);
    m_decoder->work.Release(1);
    return true;
}

std::uint32_t DecodeStream::Read(std::int16_t* const* out, std::uint32_t wanted)
{
    // A short ring gives fewer frames than wanted and leaves the rest of `out` untouched.
    const std::uint32_t n = std::min(wanted, Buffered());
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::int16_t* frame = m_ring + static_cast<std::size_t>(m_ringRead) * m_channels;
        for (std::uint32_t c = 0; c < m_channels; ++c)
            out[c][i] = frame[c];
        m_ringRead = m_ringRead + 1 == m_ringFrames ? 0 : m_ringRead + 1;
    }
    // Lowered only after the copy, since this lets the thread overwrite those frames.
    m_buffered.fetch_sub(n, std::memory_order_acq_rel);
    m_decoder->work.Release(1);
    return n;
}

bool DecodeStream::DecodeTurn(std::uint32_t budget)
{
    while (Referenced() && m_queued.load(std::memory_order_acquire) > 0) {
        // Read can only enlarge this space meanwhile, so the figure stays valid for the whole
        // pass.
        const std::uint32_t space = m_ringFrames - Buffered();
        std::uint32_t d = std::min(budget, space);
        if (d == 0)
            return true;
        const Packet& packet = m_packets[m_readIndex];
        const std::uint32_t before = d;
        while (m_packetDecoded < packet.frames && Referenced() && d > 0) {
            // Opened once, at the packet's first piece; a later turn carries on from
            // m_packetDecoded.
            if (m_packetDecoded == 0)
                m_vorbis->Open(packet.data, packet.bytes, m_channels);
            // The piece stops at the ring's end. With 4096 ring frames, writing at 4000 and d =
            // 1096, a long packet gives 96 frames, then 1000 from index 0.
            const std::uint32_t g = std::min({d, m_ringFrames - m_ringWrite, packet.frames - m_packetDecoded});
            m_vorbis->Read(m_ring + static_cast<std::size_t>(m_ringWrite) * m_channels, g);
            m_ringWrite = m_ringWrite + g == m_ringFrames ? 0 : m_ringWrite + g;
            m_packetDecoded += g;
            d -= g;
        }
        budget -= before - d;
        m_buffered.fetch_add(before - d, std::memory_order_acq_rel);
        // A packet of 0 frames skips the loop above and is retired here without being opened.
        if (m_packetDecoded == packet.frames) {
            m_packetDecoded = 0;
            m_vorbis->Clear();
            ReleaseWaveLater(packet.owner);
            ScheduleDeferredReleases();
            m_readIndex = (m_readIndex + 1) % m_packetCapacity;
            // Comes last, as `packet` refers to the slot and Push may refill it once the count
            // drops.
            m_queued.fetch_sub(1, std::memory_order_acq_rel);
        }
        if (budget == 0 || !Referenced())
            return true;
    }
    return false;
}

void DecodeStream::SetTurnHook(TurnHook hook)
{
    g_turnHook = hook;
}

std::uint32_t DecodeStream::ActiveCount()
{
    auto decoder = s_decoder.TryGet();
    if (!decoder)
        return 0;
    CriticalSection::Lock guard(decoder->lock);
    std::uint32_t count = 0;
    for (DecodeStream* stream = decoder->activeHead; stream; stream = stream->next)
        ++count;
    return count;
}

}  // namespace Ostrel::Audio
