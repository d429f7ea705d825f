#pragma once
// Builds ".wave" files: a 20-byte header, a table of 16-byte segment records, then each
// segment's initial codec state, channel table and channel data. Segments come from the
// encoders (IMA ADPCM, DSP ADPCM, Vorbis) or are given raw, for any codec code.

#include <cstdint>
#include <span>
#include <vector>

namespace wavekit {

enum class Codec : std::uint8_t { S16le = 0, S16be = 1, Adpcm = 2, DspAdpcm = 3, Vorbis = 4, Mp3 = 5 };

// A segment as stored: the codec's initial state bytes and one data block per channel (a
// Vorbis segment has a single block: big-endian length and the Ogg stream).
struct RawSegment {
    std::uint8_t codec = 0;
    std::uint8_t interleaved = 0;
    std::uint32_t frames = 0;
    std::vector<std::uint8_t> state;
    std::vector<std::vector<std::uint8_t>> channelData;
};

class WaveWriter {
public:
    WaveWriter(unsigned channels, std::uint32_t sampleRate);

    // Each takes interleaved 16-bit frames at the wave's channel count.
    void AddAdpcm(std::span<const std::int16_t> frames);
    void AddDspAdpcm(std::span<const std::int16_t> frames);
    // An Ogg Vorbis stream that decodes to `frames` frames (wave_vorbis has the encoder).
    void AddVorbis(std::uint32_t frames, std::span<const std::uint8_t> ogg);
    void AddRaw(RawSegment segment);

    // The loop region [start, end) in segments. Without a call it is the whole wave.
    void SetLoop(std::uint16_t start, std::uint16_t end);

    std::size_t SegmentCount() const { return m_segments.size(); }
    std::vector<std::uint8_t> Build() const;

private:
    unsigned m_channels;
    std::uint32_t m_rate;
    bool m_loopSet = false;
    std::uint16_t m_loopStart = 0;
    std::uint16_t m_loopEnd = 0;
    std::vector<RawSegment> m_segments;
};

// A plain 16-bit PCM RIFF WAV file of the interleaved frames.
std::vector<std::uint8_t> EncodeWav(std::span<const std::int16_t> frames, unsigned channels, std::uint32_t sampleRate);

}  // namespace wavekit
