/*
 * Collects encoded segments and lays them out as one wave in memory; a separate function builds
 * plain WAV files. Each Add method queues one segment with its codec state and data blocks, and
 * Build reserves the header and all the records first, then appends the segments in order and
 * fills in each offset once it is known. Offsets count from the start of the output. Build leaves
 * the writer unchanged, so more segments can be added and the wave built again.
 */
#include "wave/WaveWriter.h"

#include <stdexcept>

#include "wave/Encoders.h"

namespace wavekit {
namespace {

// Overwrites in place, so both bytes must already exist in the vector; bits above the low 16 are
// dropped.
void Put16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value)
{
    out[at] = static_cast<std::uint8_t>(value);
    out[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void Put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The casts keep the low 16 bits, so negative values come out in two's complement: -2 is stored as
// FE FF.
void Append16(std::vector<std::uint8_t>& out, std::int32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Align4(std::vector<std::uint8_t>& out)
{
    while (out.size() % 4)
        out.push_back(0);
}

}  // namespace

WaveWriter::WaveWriter(unsigned channels, std::uint32_t sampleRate) : m_channels(channels), m_rate(sampleRate) {}

void WaveWriter::AddAdpcm(std::span<const std::int16_t> frames)
{
    RawSegment segment;
    segment.codec = static_cast<std::uint8_t>(Codec::Adpcm);
    // The span counts single samples: 200 of them in stereo make 100 frames. Samples that do not
    // fill a frame are left out.
    segment.frames = static_cast<std::uint32_t>(frames.size() / m_channels);
    for (unsigned c = 0; c < m_channels; ++c) {
        // Starting at sample c and stepping by the channel count picks one channel out of the
        // interleaved frames.
        ImaChannel channel = EncodeImaAdpcm(frames.data() + c, segment.frames, m_channels);
        Append16(segment.state, channel.predictor);
        Append16(segment.state, channel.stepIndex);
        segment.channelData.push_back(std::move(channel.codes));
    }
    m_segments.push_back(std::move(segment));
}

void WaveWriter::AddDspAdpcm(std::span<const std::int16_t> frames)
{
    RawSegment segment;
    segment.codec = static_cast<std::uint8_t>(Codec::DspAdpcm);
    segment.frames = static_cast<std::uint32_t>(frames.size() / m_channels);
    std::vector<std::uint8_t> coefficients;
    for (unsigned c = 0; c < m_channels; ++c) {
        DspChannel channel = EncodeDspAdpcm(frames.data() + c, segment.frames, m_channels);
        Append16(segment.state, channel.header);
        // These two zeros are the two previous samples, which EncodeDspAdpcm also takes as zero at
        // the start of every call.
        Append16(segment.state, 0);
        Append16(segment.state, 0);
        for (std::int16_t k : kDspCoefficients)
            Append16(coefficients, k);
        segment.channelData.push_back(std::move(channel.frames));
    }
    // The coefficients go after the state of all the channels, not after each channel's own: in
    // stereo, 12 bytes of state and then 64 of coefficients.
    segment.state.insert(segment.state.end(), coefficients.begin(), coefficients.end());
    m_segments.push_back(std::move(segment));
}

void WaveWriter::AddVorbis(std::uint32_t frames, std::span<const std::uint8_t> ogg)
{
    RawSegment segment;
    segment.codec = static_cast<std::uint8_t>(Codec::Vorbis);
    segment.frames = frames;
    std::vector<std::uint8_t> block(4);
    const auto length = static_cast<std::uint32_t>(ogg.size());
    // High byte first, unlike Put32: a stream of 300 bytes starts with 00 00 01 2C.
    for (int i = 0; i < 4; ++i)
        block[i] = static_cast<std::uint8_t>(length >> (24 - 8 * i));
    block.insert(block.end(), ogg.begin(), ogg.end());
    segment.channelData.push_back(std::move(block));
    m_segments.push_back(std::move(segment));
}

void WaveWriter::AddRaw(RawSegment segment)
{
    m_segments.push_back(std::move(segment));
}

void WaveWriter::SetLoop(std::uint16_t start, std::uint16_t end)
{
    m_loopSet = true;
    m_loopStart = start;
    m_loopEnd = end;
}

std::vector<std::uint8_t> WaveWriter::Build() const
{
    // The segment count has only 16 bits in the header, where 65536 would be stored as 0.
    if (m_segments.size() > 0xFFFF)
        throw std::length_error("a wave holds at most 65535 segments");
    constexpr std::size_t kHeader = 20;
    constexpr std::size_t kRecord = 16;
    std::vector<std::uint8_t> out(kHeader + kRecord * m_segments.size(), 0);
    const char signature[5] = {'O', 'W', 'A', 'V', 1};
    for (int i = 0; i < 5; ++i)
        out[i] = static_cast<std::uint8_t>(signature[i]);
    out[5] = static_cast<std::uint8_t>(m_channels);
    Put16(out, 6, static_cast<std::uint32_t>(m_segments.size()));
    Put16(out, 8, m_loopSet ? m_loopStart : 0);
    Put16(out, 10, m_loopSet ? m_loopEnd : static_cast<std::uint32_t>(m_segments.size()));
    Put32(out, 12, kHeader);
    Put32(out, 16, m_rate);

    for (std::size_t s = 0; s < m_segments.size(); ++s) {
        const RawSegment& segment = m_segments[s];
        const std::size_t record = kHeader + kRecord * s;
        out[record] = segment.codec;
        out[record + 1] = segment.interleaved;
        Put32(out, record + 4, segment.frames);
        Align4(out);
        // A segment without state, as AddVorbis makes, gets the same offset here as for its
        // channel table.
        Put32(out, record + 8, static_cast<std::uint32_t>(out.size()));
        out.insert(out.end(), segment.state.begin(), segment.state.end());
        Align4(out);
        // Kept as an index, since the inserts below can move the vector's storage and would leave
        // a pointer dangling.
        const std::size_t table = out.size();
        Put32(out, record + 12, static_cast<std::uint32_t>(table));
        // The whole table is reserved before any channel data, so that its entries stay next to
        // each other.
        out.resize(table + 4 * segment.channelData.size());
        for (std::size_t c = 0; c < segment.channelData.size(); ++c) {
            Align4(out);
            Put32(out, table + 4 * c, static_cast<std::uint32_t>(out.size()));
            out.insert(out.end(), segment.channelData[c].begin(), segment.channelData[c].end());
        }
    }
    return out;
}

std::vector<std::uint8_t> EncodeWav(std::span<const std::int16_t> frames, unsigned channels, std::uint32_t sampleRate)
{
    const auto dataBytes = static_cast<std::uint32_t>(frames.size() * 2);
    std::vector<std::uint8_t> out(44);
    const char* tags[] = {"RIFF", "WAVE", "fmt ", "data"};
    const std::size_t at[] = {0, 8, 12, 36};
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 4; ++i)
            out[at[t] + i] = static_cast<std::uint8_t>(tags[t][i]);
    // The RIFF size leaves out the first 8 bytes of the 44-byte header: 200 samples make 400 data
    // bytes and a size of 436.
    Put32(out, 4, 36 + dataBytes);
    Put32(out, 16, 16);
    Put16(out, 20, 1);
    Put16(out, 22, channels);
    Put32(out, 24, sampleRate);
    // Bytes a second, at two bytes a sample: 48000 Hz in stereo gives 192000, and the frame size
    // below is 4.
    Put32(out, 28, sampleRate * channels * 2);
    Put16(out, 32, channels * 2);
    Put16(out, 34, 16);
    Put32(out, 40, dataBytes);
    for (std::int16_t sample : frames)
        Append16(out, sample);
    return out;
}

}  // namespace wavekit
