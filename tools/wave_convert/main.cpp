// wave_convert: turns a sound file (WAV, or anything libsndfile reads) into a ".wave".
//
//   wave_convert [--codec adpcm|dsp-adpcm|vorbis] [--segment-frames N] INPUT OUTPUT

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <sndfile.h>

#include "Audio/Format/WaveFormat.h"
#include "command_line/CommandLine.h"
#include "files/Files.h"
#include "wave_vorbis/VorbisEncoder.h"

namespace {

constexpr const char* kUsage =
    "usage: wave_convert [--codec adpcm|dsp-adpcm|vorbis] [--segment-frames N] INPUT OUTPUT\n"
    "  --segment-frames N  cut the sound into segments of at most N frames (0, the default: one segment)\n";

// Names must match exactly, so "ADPCM" is refused. Only codecs offered on the command line are
// accepted, not every value of Codec.
wavekit::Codec ParseCodec(const std::string& name)
{
    if (name == "adpcm")
        return wavekit::Codec::Adpcm;
    if (name == "dsp-adpcm")
        return wavekit::Codec::DspAdpcm;
    if (name == "vorbis")
        return wavekit::Codec::Vorbis;
    throw tools::xUsage("unknown codec \"" + name + "\" (adpcm, dsp-adpcm or vorbis)");
}

// The size of `samples` is the frame count times `channels`, so it must be divided by `channels`
// wherever frames are meant.
struct Sound {
    unsigned channels = 0;
    std::uint32_t rate = 0;
    std::vector<std::int16_t> samples;  // interleaved frames
};

std::int16_t ToSample(float value)
{
    // A float file can hold samples that are not numbers; they are silence.
    if (std::isnan(value))
        return 0;
    // Full scale is 32768, so 0.5 becomes 16384 and -1.0 becomes -32768, but 1.0 lands one above
    // the 16-bit range and is clipped to 32767.
    const float scaled = std::nearbyint(value * 32768.0f);
    // The clipping happens while the value is still a float, because converting a float that does
    // not fit the integer type is undefined. Infinities end at the limits too.
    return static_cast<std::int16_t>(scaled > 32767.0f ? 32767.0f : scaled < -32768.0f ? -32768.0f : scaled);
}

// A whole sound file in memory, which libsndfile reads through its virtual input.
struct SoundBytes {
    std::vector<std::uint8_t> bytes;
    // The read position. A seek can leave it past the end, but not before the start.
    sf_count_t at = 0;

    // `input` is the user pointer given to sf_open_virtual, so that call must pass a SoundBytes.
    static SoundBytes& Of(void* input) { return *static_cast<SoundBytes*>(input); }
    sf_count_t Size() const { return static_cast<sf_count_t>(bytes.size()); }
};

// The entries stand in libsndfile's order: length, seek, read, write, tell. The write entry is
// null because ReadSound opens the input for reading only.
constexpr SF_VIRTUAL_IO kSoundBytesInput = {
    [](void* input) { return SoundBytes::Of(input).Size(); },
    // As a file: any place from the start on, even past the end, where nothing more is read.
    [](sf_count_t offset, int whence, void* input) -> sf_count_t {
        SoundBytes& sound = SoundBytes::Of(input);
        const sf_count_t from = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? sound.at : sound.Size();
        // A target before the start fails and leaves the position as it was: from 100, an offset
        // of -101 is refused and -100 lands on 0.
        if (offset < -from)
            return -1;
        sound.at = from + offset;
        return sound.at;
    },
    [](void* into, sf_count_t count, void* input) {
        SoundBytes& sound = SoundBytes::Of(input);
        // Past the end the difference is negative and the clamp turns it into an empty read; with
        // 10 bytes left, a request for 16 gets 10.
        const sf_count_t got = std::clamp<sf_count_t>(sound.Size() - sound.at, 0, count);
        if (got > 0)
            std::memcpy(into, sound.bytes.data() + sound.at, static_cast<std::size_t>(got));
        sound.at += got;
        return got;
    },
    nullptr,
    [](void* input) { return SoundBytes::Of(input).at; },
};

// Read as floats, which libsndfile scales to [-1, 1] from every sample format, so float and
// integer files come out at the same level (16-bit samples exactly as they are).
Sound ReadSound(const std::string& path)
{
    // Declared before the handle and so destroyed after it: libsndfile keeps a pointer to these
    // bytes until sf_close.
    SoundBytes file{tools::ReadFile(path)};
    SF_VIRTUAL_IO input = kSoundBytesInput;
    SF_INFO info{};
    const std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> in(sf_open_virtual(&input, SFM_READ, &info, &file), sf_close);
    // A failed open leaves no handle to ask, so the null handle is used to get the reason.
    if (!in)
        throw std::runtime_error("cannot read \"" + path + "\": " + sf_strerror(nullptr));
    // The test against 1 comes first, so that a negative count never reaches the unsigned cast.
    // Convert also relies on at least one channel when it divides by the count.
    if (info.channels < 1 || static_cast<std::uint32_t>(info.channels) > Ostrel::Audio::kMaxWaveChannels)
        throw std::runtime_error("\"" + path + "\" has " + std::to_string(info.channels) +
                                 " channels; a wave holds 1 to 8");
    if (info.samplerate < 1 || static_cast<std::uint32_t>(info.samplerate) > Ostrel::Audio::kMaxWaveSampleRate)
        throw std::runtime_error("\"" + path + "\" has " + std::to_string(info.samplerate) +
                                 " frames a second; a wave plays 1 to " +
                                 std::to_string(Ostrel::Audio::kMaxWaveSampleRate));
    Sound sound;
    sound.channels = static_cast<unsigned>(info.channels);
    sound.rate = static_cast<std::uint32_t>(info.samplerate);
    // The buffer is sized in samples, while sf_readf_float below counts in frames.
    std::vector<float> samples(static_cast<std::size_t>(info.frames) * sound.channels);
    const sf_count_t got = sf_readf_float(in.get(), samples.data(), info.frames);
    // A short read is an error; otherwise the zero-filled rest of the buffer would pass as
    // silence.
    if (got != info.frames)
        throw std::runtime_error("cannot read \"" + path + "\": " + sf_strerror(in.get()));
    sound.samples.reserve(samples.size());
    for (const float sample : samples)
        sound.samples.push_back(ToSample(sample));
    return sound;
}

// A voice queues every segment of its wave at once, from a pool the engine's voices share.
void CheckSegmentCount(std::size_t frames, std::uint32_t segmentFrames)
{
    constexpr std::size_t kLimit = Ostrel::Audio::kQueueEntryCount;
    if (segmentFrames == 0)
        return;
    // Rounds up, as a shorter last segment still counts: 100 frames in segments of 30 make 129 /
    // 30 = 4.
    const std::size_t segments = (frames + segmentFrames - 1) / segmentFrames;
    // The message suggests the smallest size that fits, the frame count divided by the limit and
    // rounded up. If the limit were 64, 1000 frames would need segments of at least 16, which
    // makes 63.
    if (segments > kLimit)
        throw std::runtime_error(std::to_string(frames) + " frames in segments of " + std::to_string(segmentFrames) +
                                 " make " + std::to_string(segments) + " segments; a voice queues at most " +
                                 std::to_string(kLimit) + " (give --segment-frames " +
                                 std::to_string((frames + kLimit - 1) / kLimit) + " or more)");
}

// Bad arguments and unusable sounds leave as exceptions, so 0 is the only value returned.
int Convert(const std::vector<std::string>& args)
{
    wavekit::Codec codec = wavekit::Codec::Adpcm;
    std::uint32_t segmentFrames = 0;
    std::vector<std::string> paths;
    // Options and paths may come in any order, and a repeated option overrides the earlier one. A
    // lone "-" counts as a path, since an option needs more than one character.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--codec")
            codec = ParseCodec(tools::OptionValue(args, i));
        else if (arg == "--segment-frames")
            segmentFrames = tools::ParseCount(arg, tools::OptionValue(args, i));
        else if (arg.size() > 1 && arg[0] == '-')
            throw tools::xUsage("unknown option \"" + arg + "\"");
        else
            paths.push_back(arg);
    }
    if (paths.size() != 2)
        throw tools::xUsage("give one input and one output file");

    const Sound sound = ReadSound(paths[0]);
    // Checked before encoding, so that too small a segment size fails before that work is done.
    CheckSegmentCount(sound.samples.size() / sound.channels, segmentFrames);
    // The wave is encoded in full before ReplaceFile is entered, so a failure in encoding leaves
    // an existing output file as it was.
    tools::ReplaceFile(paths[1], wavekit::EncodeWave(sound.samples, sound.channels, sound.rate, codec, segmentFrames));
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    return tools::RunCommandLine("wave_convert", kUsage, argc, argv, Convert);
}
