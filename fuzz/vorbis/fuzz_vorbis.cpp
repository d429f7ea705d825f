// Vorbis waves decoded with the decoder thread's calls: each Vorbis segment of a wave that the
// load-time check accepts is one packet of a stream, and one decoder decodes them in turn as
// the thread does (opened at a packet's first frame, read in pieces of at most a turn's budget
// that end at the ring's end, cleared after its last frame, released at the end), on a thread
// with the decoder thread's stack. Whatever the bytes, a read delivers no more than it was
// asked, silence fills the rest, nothing is written past it, and clearing gives the decoder's
// heap back whole. The decoding library is not instrumented: these checks are what sees its
// faults, and the glue and the heap under it are what guides the fuzzer. A mutated page would
// fail its Ogg checksum and never reach the decoder, so every page's checksum is made right
// before decoding. The corpus starts from kit-made waves (seed_vorbis).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "Audio/DecodeStream.h"
#include "Audio/Format/WaveFormat.h"
#include "Audio/Tremor/OggPackets.h"
#include "Audio/Tremor/VorbisDecoder.h"
#include "Win/Thread/Thread.h"

using namespace Ostrel::Audio;

namespace {

constexpr std::uint8_t kVorbis = static_cast<std::uint8_t>(WaveCodec::Vorbis);
// Caps the work per input: a packet's frame count is trusted, and past the stream's end the
// decoder makes silence.
constexpr std::uint32_t kMaxFramesPerInput = 1u << 16;
constexpr std::uint32_t kGuardSamples = 64;
constexpr std::int16_t kUntouched = 0x5A5A;

// Rewrites the checksum of every whole Ogg page in [data, data + size).
void FixPageChecksums(std::uint8_t* data, std::size_t size)
{
    constexpr std::size_t kHeader = 27;
    std::size_t at = 0;
    while (at + kHeader <= size) {
        std::uint8_t* page = data + at;
        if (page[0] != 'O' || page[1] != 'g' || page[2] != 'g' || page[3] != 'S' || at + kHeader + page[26] > size) {
            ++at;
            continue;
        }
        std::size_t length = kHeader + page[26];
        for (std::size_t i = 0; i < page[26]; ++i)
            length += page[kHeader + i];
        if (at + length > size) {
            ++at;
            continue;
        }
        const std::uint32_t checksum = OggPageChecksum(page, length);
        for (int i = 0; i < 4; ++i)
            page[22 + i] = static_cast<std::uint8_t>(checksum >> (8 * i));
        at += length;
    }
}

void Require(bool holds)
{
    if (!holds)
        std::abort();
}

// One read as the thread makes it, into a buffer of exactly its size and a guard.
std::uint32_t ReadChecked(VorbisDecoder& decoder, std::uint32_t frames, std::uint32_t channels,
                          std::vector<std::int16_t>& buffer)
{
    const std::size_t samples = std::size_t(frames) * channels;
    buffer.assign(samples + kGuardSamples, kUntouched);
    const std::uint32_t delivered = decoder.Read(buffer.data(), frames);
    Require(delivered <= frames);
    for (std::size_t i = std::size_t(delivered) * channels; i < samples; ++i)
        Require(buffer[i] == 0);
    for (std::size_t i = samples; i < buffer.size(); ++i)
        Require(buffer[i] == kUntouched);
    return delivered;
}

void RequireHeapWhole(VorbisDecoder& decoder)
{
    const DecoderArena& arena = decoder.Arena();
    Require(!decoder.IsOpen());
    Require(arena.UsedBytes() == 0 && arena.UsedBlocks() == 0);
    Require(arena.FreeBlocks() == 1 && arena.FreeBytes() == VorbisDecoder::kArenaBytes);
}

int DecodeWave(void* argument)
{
    const std::vector<std::uint8_t>& file = *static_cast<const std::vector<std::uint8_t>*>(argument);
    const std::uint32_t channels = file[5];
    const std::uint32_t count = ReadU16(file.data() + 6);
    const std::uint8_t* table = file.data() + ReadU32(file.data() + 12);
    // A voice's ring: half a second of frames.
    const std::uint32_t ringFrames = std::max(ReadU32(file.data() + 16) / 60 * 30, 1u);

    VorbisDecoder* decoder = VorbisDecoder::Create();
    std::vector<std::int16_t> buffer;
    std::uint32_t budgetLeft = kMaxFramesPerInput;
    std::uint32_t ringWrite = 0;
    for (std::uint32_t s = 0; s < count && budgetLeft > 0; ++s) {
        const SegmentView segment{file.data(), table + s * kSegmentRecordBytes};
        if (segment.Codec() != kVorbis)
            continue;
        const std::uint32_t frames = std::min(segment.Frames(), budgetLeft);
        budgetLeft -= frames;
        decoder->Open(segment.StreamData(), segment.StreamBytes(), channels);
        for (std::uint32_t decoded = 0; decoded < frames;) {
            // A turn's budget, cut at the ring's end; the voice has drained the ring meanwhile.
            for (std::uint32_t turn = DecodeStream::kTurnBudget; turn > 0 && decoded < frames;) {
                const std::uint32_t g = std::min({turn, ringFrames - ringWrite, frames - decoded});
                ReadChecked(*decoder, g, channels, buffer);
                ringWrite = ringWrite + g == ringFrames ? 0 : ringWrite + g;
                decoded += g;
                turn -= g;
            }
        }
        decoder->Clear();
        RequireHeapWhole(*decoder);
    }
    decoder->Release();
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A copy of exactly the input's size, so that a read past it is caught.
    std::vector<std::uint8_t> file(data, data + size);
    if (CheckWave(file.data(), file.size()))
        return 0;
    // Where the streams lie, all taken before any is changed: a stream may overlap the records.
    std::vector<std::pair<std::size_t, std::uint32_t>> streams;
    const std::uint32_t count = ReadU16(file.data() + 6);
    const std::uint8_t* table = file.data() + ReadU32(file.data() + 12);
    for (std::uint32_t s = 0; s < count; ++s) {
        const SegmentView segment{file.data(), table + s * kSegmentRecordBytes};
        if (segment.Codec() == kVorbis)
            streams.emplace_back(segment.StreamData() - file.data(), segment.StreamBytes());
    }
    for (const auto& [offset, bytes] : streams)
        FixPageChecksums(file.data() + offset, bytes);
    // The checksums may lie over the header or the segment table.
    if (CheckWave(file.data(), file.size()))
        return 0;
    Ostrel::Thread thread;
    thread.Start(&DecodeWave, &file, {THREAD_PRIORITY_NORMAL, DecodeStream::kThreadStackBytes});
    thread.Join();
    return 0;
}
