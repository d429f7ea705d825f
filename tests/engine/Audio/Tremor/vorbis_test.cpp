/*
 * Drives VorbisDecoder through Open, Read and Clear with encoded waves and handmade streams. A
 * read returns the frames it decoded and zeroes the rest of the buffer, so several tests preset
 * their buffers to a nonzero pattern to see the zeros being written. The arena counters show
 * whether a stream has given its memory back: after Clear(), or after running out of memory, the
 * arena must look untouched.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Audio/Tremor/VorbisDecoder.h"
#include "engine/Audio/Support/audio_fixtures.h"
#include "engine/Audio/Support/handmade_vorbis.h"

using Ostrel::Audio::DecoderArena;
using Ostrel::Audio::VorbisDecoder;

namespace {

// The top byte is widened before its shift because bytes are promoted to int, where a value of
// 0x80 or more shifted by 24 does not fit; the lower three do.
std::uint32_t Le32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t(b[at + 3]) << 24;
}

// The Ogg bytes of a one-segment Vorbis wave.
std::vector<std::uint8_t> OggOf(const std::vector<std::uint8_t>& wave)
{
    // Offsets lead to the data: the one at byte 12 gives the record, the one at record + 12 gives
    // a table, and the table's first entry gives the block.
    const std::uint32_t record = Le32(wave, 12);
    const std::uint32_t block = Le32(wave, Le32(wave, record + 12));
    // The block opens with its length in big-endian order, unlike the offsets: 00 00 12 34 means
    // 4660 bytes, starting right after it.
    const std::uint32_t length =
        std::uint32_t(wave[block]) << 24 | wave[block + 1] << 16 | wave[block + 2] << 8 | wave[block + 3];
    return std::vector<std::uint8_t>(wave.begin() + block + 4, wave.begin() + block + 4 + length);
}

// Releases the decoder at the end of the scope, also when a failed ASSERT leaves the test early.
struct Decoder {
    VorbisDecoder* d = VorbisDecoder::Create();
    ~Decoder() { d->Release(); }
};

// Takes every free block of the arena, so that its next allocation fails.
void Exhaust(DecoderArena& arena)
{
    // Asking for a block's size less one granule for the header takes it whole, so the free count
    // falls by one each time. A fresh arena is used up in one step.
    while (arena.FreeBlocks() != 0)
        ASSERT_NE(arena.Allocate(arena.FirstFreeBlockSize() - DecoderArena::kGranule), nullptr);
}

void ExpectFreshArena(DecoderArena& arena)
{
    // One block of the full size shows that the pieces were merged as well as freed.
    EXPECT_EQ(arena.UsedBytes(), 0u);
    EXPECT_EQ(arena.FreeBlocks(), 1u);
    EXPECT_EQ(arena.FreeBytes(), VorbisDecoder::kArenaBytes);
}

}  // namespace

TEST(VorbisDecoder, DecodesAFixtureToItsLengthAndLoudness)
{
    const std::uint32_t frames = 30000;
    const std::vector<std::int16_t> pcm = audiotest::Sine(frames, 2, 44100, 330.0);
    const std::vector<std::uint8_t> ogg = OggOf(audiotest::MakeVorbisWave(pcm, 2, 44100));

    Decoder decoder;
    decoder.d->Open(ogg.data(), static_cast<std::uint32_t>(ogg.size()), 2);
    std::vector<std::int16_t> out((frames + 100) * 2, 0x7777);
    // In pieces that do not line up with the codec's own blocks.
    std::uint32_t delivered = 0;
    // There are 39 reads: 38 of 777 frames make 29526, and the last asks for the remaining 474.
    for (std::uint32_t at = 0; at < frames; at += 777)
        delivered += decoder.d->Read(out.data() + at * 2, std::min<std::uint32_t>(777, frames - at));
    EXPECT_EQ(delivered, frames);
    // The stream ends exactly at its length: a further read is silence.
    EXPECT_EQ(decoder.d->Read(out.data() + frames * 2, 100), 0u);
    for (std::size_t i = frames * 2; i < out.size(); ++i)
        ASSERT_EQ(out[i], 0);

    const double want = audiotest::Rms(pcm.data(), pcm.size());
    // Vorbis is lossy, so loudness is compared within a tenth instead of sample by sample.
    EXPECT_NEAR(audiotest::Rms(out.data(), frames * 2), want, want * 0.1);
    decoder.d->Clear();
    EXPECT_FALSE(decoder.d->IsOpen());
}

TEST(VorbisDecoder, UnreadableOrMismatchedStreamsDecodeAsSilence)
{
    const std::vector<std::int16_t> pcm = audiotest::Sine(40000, 1, 22050, 300.0);
    const std::vector<std::uint8_t> ogg = OggOf(audiotest::MakeVorbisWave(pcm, 1, 22050));
    std::vector<std::uint8_t> garbage(3000);
    for (std::size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<std::uint8_t>(i * 37 + 11);
    std::vector<std::uint8_t> truncated(ogg.begin(), ogg.begin() + ogg.size() * 3 / 4);

    struct Case {
        const char* name;
        const std::vector<std::uint8_t>* bytes;
        std::uint32_t channels;
    };
    for (const Case& c :
         {Case{"garbage", &garbage, 1}, Case{"wrong channel count", &ogg, 2}, Case{"cut short", &truncated, 1}}) {
        Decoder decoder;
        decoder.d->Open(c.bytes->data(), static_cast<std::uint32_t>(c.bytes->size()), c.channels);
        // The output is laid out by the channel count given to Open(), not by the stream's own.
        std::vector<std::int16_t> out(40000 * c.channels, 0x5555);
        const std::uint32_t got = decoder.d->Read(out.data(), 40000);
        // Fewer than asked, not zero: the cut stream may still deliver the frames before the cut.
        EXPECT_LT(got, 40000u) << c.name;
        for (std::size_t i = got * c.channels; i < out.size(); ++i)
            ASSERT_EQ(out[i], 0) << c.name;
    }
}

TEST(VorbisDecoder, AStreamThatFailsStaysSilentWithoutCallingTheLibraryAgain)
{
    // Three codes of length 1 make no prefix code: the library takes the setup, then fails to
    // build its tables as decoding starts, and called again it would decode with what it freed.
    // The same stream with a sound book decodes, read after read.
    audiotest::HandmadeVorbis broken;
    // A code of length 1 takes half of the code space, so three would need one and a half times
    // what there is.
    broken.classbookLengths = {1, 1, 1};
    for (const bool sound : {true, false}) {
        SCOPED_TRACE(sound ? "sound book" : "broken book");
        const std::vector<std::uint8_t> ogg =
            audiotest::HandmadeVorbisStream(sound ? audiotest::HandmadeVorbis{} : broken);
        Decoder decoder;
        decoder.d->Open(ogg.data(), static_cast<std::uint32_t>(ogg.size()), 1);
        for (int read = 0; read < 3; ++read) {
            std::vector<std::int16_t> out(300, 0x5555);
            const std::uint32_t got = decoder.d->Read(out.data(), 300);
            if (sound) {
                EXPECT_EQ(got, 300u);
                EXPECT_GT(audiotest::Rms(out.data(), out.size()), 100.0);
            } else {
                EXPECT_EQ(got, 0u);
                EXPECT_EQ(audiotest::Rms(out.data(), out.size()), 0.0);
            }
        }
        decoder.d->Clear();
        // What the library allocated before it failed has to come back too, not just the memory of
        // a stream that decoded well.
        ExpectFreshArena(decoder.d->Arena());
    }
}

TEST(VorbisDecoder, EachStreamAllocatesFromItsOwnArenaAndGivesEverythingBack)
{
    const std::vector<std::int16_t> pcm = audiotest::Sine(20000, 2, 44100, 440.0);
    const std::vector<std::uint8_t> ogg = OggOf(audiotest::MakeVorbisWave(pcm, 2, 44100));

    Decoder first;
    Decoder second;
    first.d->Open(ogg.data(), static_cast<std::uint32_t>(ogg.size()), 2);
    const std::uint32_t openedBytes = first.d->Arena().UsedBytes();
    EXPECT_GT(openedBytes, 0u);
    ExpectFreshArena(second.d->Arena());

    second.d->Open(ogg.data(), static_cast<std::uint32_t>(ogg.size()), 2);
    std::vector<std::int16_t> out(20000 * 2);
    EXPECT_EQ(second.d->Read(out.data(), 20000), 20000u);
    EXPECT_GT(second.d->Arena().UsedBytes(), 0u);
    // Opening and reading the second stream must leave this count alone, so each decoder's calls
    // have to allocate from that decoder's own arena.
    EXPECT_EQ(first.d->Arena().UsedBytes(), openedBytes);

    first.d->Clear();
    second.d->Clear();
    ExpectFreshArena(first.d->Arena());
    ExpectFreshArena(second.d->Arena());
}

TEST(VorbisDecoder, ExhaustedArenaSilencesTheStreamUntilTheNextOpen)
{
    const std::uint32_t frames = 20000;
    const std::vector<std::int16_t> pcm = audiotest::Sine(frames, 2, 44100, 440.0);
    const std::vector<std::uint8_t> ogg = OggOf(audiotest::MakeVorbisWave(pcm, 2, 44100));
    const auto size = static_cast<std::uint32_t>(ogg.size());

    // Memory runs out either while the library sets up the stream or later, once decoding asks for
    // more.
    for (const bool whileOpening : {true, false}) {
        SCOPED_TRACE(whileOpening ? "while opening" : "while decoding");
        Decoder decoder;
        if (whileOpening) {
            Exhaust(decoder.d->Arena());
            decoder.d->Open(ogg.data(), size, 2);
        } else {
            decoder.d->Open(ogg.data(), size, 2);
            Exhaust(decoder.d->Arena());
        }
        std::vector<std::int16_t> out(frames * 2, 0x5555);
        const std::uint32_t got = decoder.d->Read(out.data(), frames);
        EXPECT_LT(got, frames);
        for (std::size_t i = got * 2; i < out.size(); ++i)
            ASSERT_EQ(out[i], 0);
        EXPECT_FALSE(decoder.d->IsOpen());
        // The test never frees the blocks that Exhaust() took, so a fresh arena here means the
        // failure resets it as a whole.
        ExpectFreshArena(decoder.d->Arena());

        // The same decoder must recover: a new Open() finds the full arena and all frames decode.
        decoder.d->Open(ogg.data(), size, 2);
        EXPECT_EQ(decoder.d->Read(out.data(), frames), frames);
        const double want = audiotest::Rms(pcm.data(), pcm.size());
        EXPECT_NEAR(audiotest::Rms(out.data(), out.size()), want, want * 0.1);
    }
}
