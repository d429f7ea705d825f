#include "volumes/DemoCinematicArt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "audio/DemoTune.h"
#include "picture/PictureWriter.h"
#include "support/DemoPaint.h"
#include "wave/WaveWriter.h"

namespace {

constexpr float kTwoPi = 6.2831853f;
constexpr std::uint32_t kRate = 22050;

float Ellipse(float x, float y, float cx, float cy, float rx, float ry)
{
    const float d = std::hypot((x - cx) / rx, (y - cy) / ry);
    return std::clamp((1.0f - d) * std::min(rx, ry) + 0.5f, 0.0f, 1.0f);
}

Colour Mix(Colour a, Colour b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// A speaker from the chest up, facing right, with its origin at the bottom-left corner so that
// it stands on the screen's bottom edge; the right side shows it mirrored.
std::vector<std::uint8_t> Portrait(Colour fur, Colour shirt, bool long_ears, bool smiling)
{
    constexpr unsigned kWidth = 320, kHeight = 420;
    const tools::RgbaImage picture = Picture(kWidth, kHeight, [&](float x, float y, Colour& c) {
        const float body = Ellipse(x, y, 150, 430, 140, 120);
        const float head = Ellipse(x, y, 170, 210, 95, 88);
        const float ear_height = long_ears ? 90.0f : 45.0f;
        const float ears = std::max(Ellipse(x, y, 120, 120 - ear_height / 2, 24, ear_height),
                                    Ellipse(x, y, 215, 120 - ear_height / 2, 24, ear_height));
        const float eye = Ellipse(x, y, 205, 190, 10, 14);
        const float mouth_y = smiling ? 255.0f : 262.0f;
        const float mouth = Ellipse(x, y, 220, mouth_y, 26, smiling ? 10.0f : 4.0f) *
                            (smiling ? (y > mouth_y - 2 ? 1.0f : 0.0f) : 1.0f);
        const float snout = Ellipse(x, y, 245, 235, 22, 16);
        c = Mix(shirt, fur, std::max(head, ears));
        if (body > 0 && head < 0.5f && ears < 0.5f)
            c = shirt;
        if (snout > 0.5f)
            c = {0.25f, 0.15f, 0.15f};
        if (eye > 0.5f || mouth > 0.5f)
            c = {0.08f, 0.06f, 0.06f};
        return std::max({body, head, ears});
    });
    return tools::WriteImage(picture, {0, int(kHeight)});
}

// A full-window scene: a sky over a floor in two colours, with a row of windows or arches.
std::vector<std::uint8_t> Background(Colour sky, Colour ground, Colour shape)
{
    const tools::RgbaImage picture = Picture(1280, 720, [&](float x, float y, Colour& c) {
        const float horizon = 470.0f;
        if (y < horizon) {
            c = Mix(sky, {1, 1, 1}, y / horizon * 0.35f);
            const float column = std::fmod(x, 220.0f);
            if (column > 60 && column < 160 && y > 180 && y < 380)
                c = Mix(c, shape, 0.8f);
        } else {
            c = Mix(ground, {0, 0, 0}, (y - horizon) / 500.0f);
        }
        return 1.0f;
    });
    return tools::WriteImage(picture, {640, 360});
}

std::vector<std::uint8_t> Bar()
{
    const tools::RgbaImage picture = Picture(1280, 170, [](float, float y, Colour& c) {
        c = y < 4 ? Colour{0.85f, 0.7f, 0.3f} : Colour{0.04f, 0.04f, 0.09f};
        return y < 4 ? 1.0f : 0.88f;
    });
    return tools::WriteImage(picture, {640, 85});
}

std::vector<std::uint8_t> Mono(const std::vector<std::int16_t>& frames)
{
    wavekit::WaveWriter writer(1, kRate);
    writer.AddAdpcm(frames);
    return writer.Build();
}

// A tone gliding between two pitches, fading out.
std::vector<std::uint8_t> Glide(float from_hz, float to_hz, float seconds)
{
    const std::size_t count = std::size_t(kRate * seconds);
    std::vector<std::int16_t> frames(count);
    float phase = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const float t = float(i) / float(count);
        phase += kTwoPi * (from_hz + (to_hz - from_hz) * t) / float(kRate);
        frames[i] = std::int16_t(7000 * std::min(1.0f, float(i) / 80.0f) * (1.0f - t) * std::sin(phase));
    }
    return Mono(frames);
}

// Syllables of a voice around its pitch: a murmur that sounds like speech from afar.
std::vector<std::uint8_t> Voice(float pitch_hz, unsigned syllables)
{
    constexpr float kSyllable = 0.16f;
    const std::size_t per = std::size_t(kRate * kSyllable);
    std::vector<std::int16_t> frames(per * syllables);
    float phase = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const std::size_t syllable = i / per;
        const float t = float(i % per) / float(per);
        const float pitch = pitch_hz * (1.0f + 0.15f * float((syllable * 7) % 5) / 4.0f) * (1.0f - 0.1f * t);
        phase += kTwoPi * pitch / float(kRate);
        const float envelope = std::sin(3.14159f * t) * (syllable % 4 == 3 ? 0.3f : 1.0f);
        const float tone = std::sin(phase) + 0.4f * std::sin(2 * phase) + 0.2f * std::sin(3 * phase);
        frames[i] = std::int16_t(6000 * envelope * tone);
    }
    return Mono(frames);
}

}  // namespace

std::vector<DemoFile> DemoCinematicArt()
{
    const Colour hoppel_fur{0.62f, 0.45f, 0.3f}, hoppel_shirt{0.2f, 0.45f, 0.75f};
    const Colour nibbles_fur{0.78f, 0.78f, 0.74f}, nibbles_shirt{0.75f, 0.3f, 0.35f};
    return {
        {"Cinematic_Bar.image", Bar()},
        {"Cinematic_BG_default.image", Background({0.3f, 0.32f, 0.45f}, {0.2f, 0.18f, 0.2f}, {0.1f, 0.1f, 0.2f})},
        {"Cinematic_BG_House_1.image", Background({0.95f, 0.78f, 0.55f}, {0.45f, 0.3f, 0.2f}, {0.55f, 0.75f, 0.95f})},
        {"Cinematic_BG_Mall_1.image", Background({0.55f, 0.8f, 0.85f}, {0.7f, 0.7f, 0.72f}, {0.95f, 0.9f, 0.4f})},
        {"Hoppel_1.image", Portrait(hoppel_fur, hoppel_shirt, true, true)},
        {"Hoppel_2.image", Portrait(hoppel_fur, hoppel_shirt, true, false)},
        {"Nibbles_1.image", Portrait(nibbles_fur, nibbles_shirt, false, false)},
        {"Nibbles_2.image", Portrait(nibbles_fur, nibbles_shirt, false, true)},
        {"Cinematic_Portrait_Slide_In.wave", Glide(300, 700, 0.18f)},
        {"Cinematic_Portrait_Slide_Out.wave", Glide(700, 280, 0.18f)},
        {"Cinematic_Button_Confirm.wave", Glide(1200, 1000, 0.06f)},
        {"CinematicMusic.wave",
         DemoTune({330, 392, 440, 392, 330, 294, 262, 0, 294, 330, 392, 330, 294, 262, 247, 0}, 0.35f, 0.3f)},
        {"Voice_Hoppel.wave", Voice(260, 9)},
        {"Voice_Nibbles.wave", Voice(380, 8)},
    };
}
