#pragma once
// The boot splashes: a legal notice and three logos, each faded in from a covered screen, held and
// faded out, while the run-long volumes load behind them.

#include <array>
#include <boost/shared_ptr.hpp>
#include <cstdint>

#include "Gfx/Image/Image.h"
#include "services/volumes/global_volumes.h"

namespace tal {

struct sound_engine;

struct boot_splash {
    const char* volume;
    const char* image;
};

// In the order they are shown: the legal notice, the licensor's and the maker's logos (each volume
// "splash_" + tag + ".vol" holding tag + "_Logo.image"), then the engine's.
extern const std::array<boot_splash, 4> boot_splashes;

inline constexpr std::uint32_t splash_hold_frames = 120;

// Shows the splashes with the game's cursor and returns the global volumes once they have loaded.
// The sound engine is not used. A splash volume that fails to load throws its error.
boost::shared_ptr<global_volumes> show_boot_splashes(sound_engine* sound);

// Fades the image in on white, holds it for `hold_frames` frames of rest fully open, fades it out
// and returns with the screen covered. Only the first image and the hold are used; no image shows
// white alone.
void show_splash_image(const Ostrel::Reference<Ostrel::Image>& image, const Ostrel::Reference<Ostrel::Image>& second,
                       int value, std::uint32_t hold_frames);

}  // namespace tal
