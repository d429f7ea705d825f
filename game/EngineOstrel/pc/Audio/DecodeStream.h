#pragma once
// Decode streams: for each voice that plays stream segments, a ring of Ogg packets that the
// voice fills and a ring of decoded 16-bit frames that the decoder thread fills ahead of it.
// One thread, "Ostrel::Audio::AsyncDecoder", serves every stream, the most starved first.

#include <atomic>
#include <cstdint>

#include "Ostrel/core/Counted.h"
#include "Ostrel/core/Reference.h"

namespace Ostrel::Audio {

class Wave;
class VorbisDecoder;
struct AsyncDecoder;

class DecodeStream : public CountedHeader {
public:
    static constexpr std::uint32_t kTurnBudget = 2000;

    static Reference<DecodeStream> Create(std::uint32_t channels, std::uint32_t packetCapacity,
                                          std::uint32_t ringFrames);

    // Queues an Ogg stream that decodes to `frames` frames. The stream keeps a reference to
    // `owner`, whose file holds the bytes, until the packet is decoded or the stream freed.
    // False when the packet ring is full.
    bool Push(Wave* owner, const std::uint8_t* data, std::uint32_t bytes, std::uint32_t frames);
    // Moves up to `wanted` decoded frames to out[c]; returns how many.
    std::uint32_t Read(std::int16_t* const* out, std::uint32_t wanted);

    std::uint32_t FreePackets() const { return packetCapacity_ - queued_.load(std::memory_order_acquire); }
    std::uint32_t Capacity() const { return ringFrames_; }
    std::uint32_t Buffered() const { return buffered_.load(std::memory_order_acquire); }

    // Streams on the decoder's active list.
    static std::uint32_t ActiveCount();
    // Called on the decoder thread with each stream it chooses, before its turn; null for none.
    using TurnHook = void (*)(const DecodeStream* stream);
    static void SetTurnHook(TurnHook hook);

private:
    struct Packet {
        Wave* owner;
        const std::uint8_t* data;
        std::uint32_t bytes;
        std::uint32_t frames;
    };

    DecodeStream(std::uint32_t channels, std::uint32_t packetCapacity, std::uint32_t ringFrames);
    ~DecodeStream();
    static void Destroy(void* self);
    // One turn of the decoder thread; true when it ended early with work left.
    bool DecodeTurn(std::uint32_t budget);
    bool Referenced() const;

    friend struct AsyncDecoder;

    AsyncDecoder* decoder_;

public:
    // Links on the decoder's lists, under its lock.
    DecodeStream* next = nullptr;
    DecodeStream* previous = nullptr;

private:
    std::uint32_t channels_;
    std::uint32_t packetCapacity_;
    std::atomic<std::uint32_t> queued_{0};
    std::uint32_t readIndex_ = 0;
    std::uint32_t writeIndex_ = 0;
    Packet* packets_;
    std::uint32_t packetDecoded_ = 0;
    VorbisDecoder* vorbis_;
    std::uint32_t ringFrames_;
    std::atomic<std::uint32_t> buffered_{0};
    std::uint32_t ringRead_ = 0;
    std::uint32_t ringWrite_ = 0;
    std::int16_t* ring_;
};

}  // namespace Ostrel::Audio
