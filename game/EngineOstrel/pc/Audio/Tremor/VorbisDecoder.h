#pragma once
// Vorbis decoding of in-memory Ogg streams through the Tremor library. Every library call of
// every decoder runs under one process-wide lock with the decoder's arena made current; the
// build routes every allocation of the library to the hooks below.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "Audio/Tremor/DecoderArena.h"

namespace Ostrel::Audio {

class VorbisDecoder {
public:
    static constexpr std::size_t kArenaBytes = 0x100000;
    // The arena's memory block: the heap aligns blocks to 16 bytes only, and the arena manages
    // the 32-byte-aligned part, so the block has room for the whole arena wherever it starts.
    static constexpr std::size_t kArenaBlockBytes = kArenaBytes + DecoderArena::kGranule - 1;

    // A closed decoder with a reference count of 1.
    static VorbisDecoder* Create();

    // Opens the decoder on an Ogg Vorbis stream held in memory (closing the previous one). The
    // bytes must stay valid until Clear. A stream that cannot be opened, whose channel count is
    // not `channels`, whose setup the library cannot be given (VorbisSetupCheck.h), or that
    // needs more memory than the arena has, decodes as silence.
    void Open(const std::uint8_t* data, std::uint32_t size, std::uint32_t channels);
    // Decodes `frames` interleaved 16-bit frames into out. Returns the frames the stream
    // delivered; once it has ended or failed, the rest is silence until the next Open.
    std::uint32_t Read(std::int16_t* out, std::uint32_t frames);
    void Clear();
    // Drops the one reference; the last one closes and frees the decoder.
    void Release();

    bool IsOpen() const;
    DecoderArena& Arena();

    VorbisDecoder(const VorbisDecoder&) = delete;
    VorbisDecoder& operator=(const VorbisDecoder&) = delete;

private:
    VorbisDecoder();
    ~VorbisDecoder();
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// Allocation hooks of the library, served by the arena of the decoder whose call is running.
// When that arena cannot serve a request, the call is abandoned and its decoder falls silent.
extern "C" {
void* TremorMalloc(std::size_t bytes);
void* TremorCalloc(std::size_t count, std::size_t size);
void* TremorRealloc(void* payload, std::size_t bytes);
void TremorFree(void* payload);
}

// Makes `arena` current as a library scope does, for the hooks' callers (null to clear).
void SetCurrentTremorArena(DecoderArena* arena);

}  // namespace Ostrel::Audio
