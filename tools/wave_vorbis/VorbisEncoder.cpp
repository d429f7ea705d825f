/*
 * Turns 16-bit samples into a complete Ogg Vorbis stream held in memory. Samples go through
 * libvorbis analysis as blocks, which become packets, which the Ogg stream state gathers into
 * pages appended to the output. The three header packets must go in before any audio, and an end
 * marker follows the last samples.
 */
#include <algorithm>
#include <stdexcept>

#include <vorbis/vorbisenc.h>

#include "wave_vorbis/VorbisEncoder.h"

namespace wavekit {
namespace {

void AppendPage(std::vector<std::uint8_t>& out, const ogg_page& page)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

std::vector<std::uint8_t> EncodeVorbis(const std::int16_t* interleaved, std::size_t frameCount, unsigned channels,
                                       std::uint32_t sampleRate, float quality)
{
    vorbis_info info;
    vorbis_info_init(&info);
    // Only the info struct is initialised at this point, so it is all that needs clearing before
    // the throw.
    if (vorbis_encode_init_vbr(&info, static_cast<long>(channels), static_cast<long>(sampleRate), quality) != 0) {
        vorbis_info_clear(&info);
        throw std::runtime_error("the Vorbis encoder does not accept this channel count and sample rate");
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // A fixed serial number keeps the output reproducible.
    ogg_stream_init(&stream, 0x0A7E);

    std::vector<std::uint8_t> out;
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    ogg_page page;
    // Flushing forces out even a part-filled page, so audio starts on a fresh page, as Ogg Vorbis
    // requires.
    while (ogg_stream_flush(&stream, &page))
        AppendPage(out, page);

    // Runs after every write to take all blocks that are ready; pageout holds back packets until a
    // page is worth emitting.
    auto drain = [&] {
        ogg_packet packet;
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page))
                    AppendPage(out, page);
            }
        }
    };

    constexpr std::size_t kChunk = 4096;
    for (std::size_t done = 0; done < frameCount;) {
        const std::size_t n = std::min(kChunk, frameCount - done);
        float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
        // Splits the samples by channel and scales them: -32768 becomes -1.0, and 16384 becomes
        // 0.5.
        for (std::size_t i = 0; i < n; ++i)
            for (unsigned c = 0; c < channels; ++c)
                buffer[c][i] = interleaved[(done + i) * channels + c] / 32768.0f;
        vorbis_analysis_wrote(&dsp, static_cast<int>(n));
        drain();
        done += n;
    }
    // Writing zero frames marks the end of input, letting the last drain collect the blocks still
    // buffered.
    vorbis_analysis_wrote(&dsp, 0);
    drain();
    while (ogg_stream_flush(&stream, &page))
        AppendPage(out, page);

    // The info struct goes last because the analysis state refers to it.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

}  // namespace wavekit
