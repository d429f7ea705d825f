/*
 * Covers the check of a stream's Vorbis setups: CheckVorbisSetups returns null for a stream it
 * accepts and a message for one it refuses. Encoder output and a default handmade stream must
 * pass. Streams with a damaged codebook must be refused and, when opened through VorbisDecoder,
 * must read as silence with no arena memory left in use.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Audio/Tremor/VorbisDecoder.h"
#include "Audio/Tremor/VorbisSetupCheck.h"
#include "engine/Audio/Support/audio_fixtures.h"
#include "engine/Audio/Support/handmade_vorbis.h"
#include "wave_vorbis/VorbisEncoder.h"

using Ostrel::Audio::CheckVorbisSetups;
using Ostrel::Audio::VorbisDecoder;

namespace {

const char* CheckOf(const std::vector<std::uint8_t>& ogg)
{
    return CheckVorbisSetups(ogg.data(), static_cast<std::uint32_t>(ogg.size()));
}

TEST(VorbisSetupCheck, PassesWhatTheEncoderMakes)
{
    // The shapes span one to four channels, 8000 to 48000 Hz and qualities 0 to 1, so a check too
    // strict for one of them fails here.
    struct Shape {
        unsigned channels;
        std::uint32_t rate;
        float quality;
    };
    for (const Shape& shape : {Shape{1, 8000, 0.0f}, Shape{1, 22050, 0.4f}, Shape{2, 44100, 0.4f},
                               Shape{2, 48000, 1.0f}, Shape{4, 44100, 0.4f}}) {
        const std::vector<std::int16_t> pcm = audiotest::Sine(4000, shape.channels, shape.rate, 440.0);
        const std::vector<std::uint8_t> ogg =
            wavekit::EncodeVorbis(pcm.data(), 4000, shape.channels, shape.rate, shape.quality);
        EXPECT_EQ(CheckOf(ogg), nullptr) << shape.channels << " channels at " << shape.rate;
    }
    EXPECT_EQ(CheckOf(audiotest::HandmadeVorbisStream({})), nullptr);
}

TEST(VorbisDecoder, ABookWithValuesButNoDimensionsIsNeverGivenToTheLibrary)
{
    // The library divides by a book's dimensions when it counts the values of a lookup of type
    // 1 (as it opens the stream) and when it decodes a residue with a book of type 2.
    for (const std::uint32_t lookup : {1u, 2u}) {
        audiotest::HandmadeVorbis broken;
        broken.residueBookDimensions = 0;
        broken.residueBookLookup = lookup;
        // With 600 bytes of padding and pages of 200 the setup runs across pages, so the check has
        // to join its pieces.
        audiotest::HandmadeVorbis paged = broken;
        paged.setupPadding = 600;
        paged.pageBytes = 200;
        audiotest::HandmadeVorbis secondLink = broken;
        secondLink.serial = 0x1234;
        // The first link is sound and the damaged one follows under its own serial; a check that
        // stopped after the first setup would pass this stream.
        std::vector<std::uint8_t> chained = audiotest::HandmadeVorbisStream({});
        const std::vector<std::uint8_t> tail = audiotest::HandmadeVorbisStream(secondLink);
        chained.insert(chained.end(), tail.begin(), tail.end());

        const struct {
            const char* layout;
            std::vector<std::uint8_t> ogg;
        } cases[] = {
            {"one page", audiotest::HandmadeVorbisStream(broken)},
            {"setup over several pages", audiotest::HandmadeVorbisStream(paged)},
            {"in the second link of a chain", chained},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.layout) + ", lookup " + std::to_string(lookup));
            EXPECT_STREQ(CheckOf(c.ogg), "a codebook has values but no dimensions");
            VorbisDecoder* decoder = VorbisDecoder::Create();
            decoder->Open(c.ogg.data(), static_cast<std::uint32_t>(c.ogg.size()), 1);
            // The refusal is judged by the reads, which must return 0 frames and overwrite the
            // 0x5555 fill. In the chain this silences the sound first link too.
            for (int read = 0; read < 3; ++read) {
                std::vector<std::int16_t> out(1000, 0x5555);
                EXPECT_EQ(decoder->Read(out.data(), 1000), 0u);
                EXPECT_EQ(audiotest::Rms(out.data(), out.size()), 0.0);
            }
            EXPECT_EQ(decoder->Arena().UsedBytes(), 0u);
            decoder->Release();
        }
    }
}

}  // namespace
