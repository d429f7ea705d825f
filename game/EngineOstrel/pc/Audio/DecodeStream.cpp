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

    CriticalSection lock;
    DecodeStream* activeHead = nullptr;
    DecodeStream* activeTail = nullptr;
    DecodeStream* parkedHead = nullptr;
    DecodeStream* parkedTail = nullptr;
    DecodeStream* decoding = nullptr;
    Ostrel::Thread thread;
    Semaphore work;
    std::atomic<bool> quit{false};
};

namespace {

constexpr std::uint32_t kDecoderStackBytes = 0x8000;

constinit SingletonHolder<AsyncDecoder> s_decoder;
std::atomic<DecodeStream::TurnHook> g_turnHook{nullptr};

}  // namespace

AsyncDecoder::AsyncDecoder()
{
    thread.Start(&AsyncDecoder::Run, this, {THREAD_PRIORITY_NORMAL, kDecoderStackBytes});
}

AsyncDecoder::~AsyncDecoder()
{
    quit = true;
    work.Release(1);
    try {
        thread.Join();
    } catch (...) {
    }
    CriticalSection::Lock guard(lock);
    FreeParked();
}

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
            std::uint32_t fewest = 0;
            for (DecodeStream* stream = decoder->activeHead; stream; stream = stream->next) {
                const std::uint32_t buffered = stream->Buffered();
                if (stream->queued_.load(std::memory_order_acquire) == 0 || buffered >= stream->ringFrames_)
                    continue;
                if (!chosen || buffered < fewest) {
                    chosen = stream;
                    fewest = buffered;
                }
            }
            decoder->decoding = chosen;
        }
        if (!chosen)
            continue;
        if (const DecodeStream::TurnHook hook = g_turnHook.load())
            hook(chosen);
        const bool again = chosen->DecodeTurn(DecodeStream::kTurnBudget);
        {
            CriticalSection::Lock guard(decoder->lock);
            decoder->decoding = nullptr;
            decoder->FreeParked();
        }
        if (again)
            decoder->work.Release(1);
    }
}

DecodeStream::DecodeStream(std::uint32_t channels, std::uint32_t packetCapacity, std::uint32_t ringFrames)
    : CountedHeader(&DecodeStream::Destroy, this), decoder_(nullptr), channels_(channels),
      packetCapacity_(packetCapacity), packets_(new Packet[packetCapacity]()), vorbis_(VorbisDecoder::Create()),
      ringFrames_(ringFrames), ring_(new std::int16_t[static_cast<std::size_t>(ringFrames) * channels]())
{
}

DecodeStream::~DecodeStream()
{
    for (; queued_ > 0; --queued_) {
        ReleaseWaveLater(packets_[readIndex_].owner);
        readIndex_ = (readIndex_ + 1) % packetCapacity_;
    }
    vorbis_->Release();
    delete[] packets_;
    delete[] ring_;
}

Reference<DecodeStream> DecodeStream::Create(std::uint32_t channels, std::uint32_t packetCapacity,
                                             std::uint32_t ringFrames)
{
    auto* stream = new (AllocTag{"AsyncDecoder"}) DecodeStream(channels, std::max(packetCapacity, 1u),
                                                               std::max(ringFrames, 1u));
    AsyncDecoder* decoder = s_decoder.Acquire();
    stream->decoder_ = decoder;
    CriticalSection::Lock guard(decoder->lock);
    AppendNode(decoder->activeHead, decoder->activeTail, stream);
    return Reference<DecodeStream>::Adopt(stream);
}

void DecodeStream::Destroy(void* self)
{
    auto* stream = static_cast<DecodeStream*>(self);
    AsyncDecoder* decoder = stream->decoder_;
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
    s_decoder.Release();
}

bool DecodeStream::Referenced() const
{
    return std::atomic_ref<LONG>(const_cast<LONG&>(referenceCount)).load(std::memory_order_acquire) > 0;
}

bool DecodeStream::Push(Wave* owner, const std::uint8_t* data, std::uint32_t bytes, std::uint32_t frames)
{
    if (queued_.load(std::memory_order_acquire) == packetCapacity_)
        return false;
    AddReference(owner);
    packets_[writeIndex_] = {owner, data, bytes, frames};
    writeIndex_ = (writeIndex_ + 1) % packetCapacity_;
    queued_.fetch_add(1, std::memory_order_acq_rel);
    decoder_->work.Release(1);
    return true;
}

std::uint32_t DecodeStream::Read(std::int16_t* const* out, std::uint32_t wanted)
{
    const std::uint32_t n = std::min(wanted, Buffered());
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::int16_t* frame = ring_ + static_cast<std::size_t>(ringRead_) * channels_;
        for (std::uint32_t c = 0; c < channels_; ++c)
            out[c][i] = frame[c];
        ringRead_ = ringRead_ + 1 == ringFrames_ ? 0 : ringRead_ + 1;
    }
    buffered_.fetch_sub(n, std::memory_order_acq_rel);
    decoder_->work.Release(1);
    return n;
}

bool DecodeStream::DecodeTurn(std::uint32_t budget)
{
    while (Referenced() && queued_.load(std::memory_order_acquire) > 0) {
        const std::uint32_t space = ringFrames_ - Buffered();
        std::uint32_t d = std::min(budget, space);
        if (d == 0)
            return true;
        const Packet& packet = packets_[readIndex_];
        const std::uint32_t before = d;
        while (packetDecoded_ < packet.frames && Referenced() && d > 0) {
            if (packetDecoded_ == 0)
                vorbis_->Open(packet.data, packet.bytes, channels_);
            const std::uint32_t g = std::min({d, ringFrames_ - ringWrite_, packet.frames - packetDecoded_});
            vorbis_->Read(ring_ + static_cast<std::size_t>(ringWrite_) * channels_, g);
            ringWrite_ = ringWrite_ + g == ringFrames_ ? 0 : ringWrite_ + g;
            packetDecoded_ += g;
            d -= g;
        }
        budget -= before - d;
        buffered_.fetch_add(before - d, std::memory_order_acq_rel);
        if (packetDecoded_ == packet.frames) {
            packetDecoded_ = 0;
            vorbis_->Clear();
            ReleaseWaveLater(packet.owner);
            ScheduleDeferredReleases();
            readIndex_ = (readIndex_ + 1) % packetCapacity_;
            queued_.fetch_sub(1, std::memory_order_acq_rel);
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
