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
    // What the decoder thread asks for its stack.
    static constexpr std::uint32_t kThreadStackBytes = 0x8000;

    static Reference<DecodeStream> Create(std::uint32_t channels, std::uint32_t packetCapacity,
                                          std::uint32_t ringFrames);

    // Queues an Ogg stream that decodes to `frames` frames. The stream keeps a reference to
    // `owner`, whose file holds the bytes, until the packet is decoded or the stream freed.
    // False when the packet ring is full.
    bool Push(Wave* owner, const std::uint8_t* data, std::uint32_t bytes, std::uint32_t frames);
    // Moves up to `wanted` decoded frames to out[c]; returns how many.
    std::uint32_t Read(std::int16_t* const* out, std::uint32_t wanted);

    std::uint32_t FreePackets() const { return m_packetCapacity - m_queued.load(std::memory_order_acquire); }
    std::uint32_t Capacity() const { return m_ringFrames; }
    std::uint32_t Buffered() const { return m_buffered.load(std::memory_order_acquire); }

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

    AsyncDecoder* m_decoder;

public:
    // Links on the decoder's lists, under its lock.
    DecodeStream* next = nullptr;
    DecodeStream* previous = nullptr;

private:
    std::uint32_t m_channels;
    std::uint32_t m_packetCapacity;
    std::atomic<std::uint32_t> m_queued{0};
    std::uint32_t m_readIndex = 0;
    std::uint32_t m_writeIndex = 0;
    Packet* m_packets;
    std::uint32_t m_packetDecoded = 0;
    VorbisDecoder* m_vorbis;
    std::uint32_t m_ringFrames;
    std::atomic<std::uint32_t> m_buffered{0};
    std::uint32_t m_ringRead = 0;
    std::uint32_t m_ringWrite = 0;
    std::int16_t* m_ring;
};

}  // namespace Ostrel::Audio
