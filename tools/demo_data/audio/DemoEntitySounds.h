#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The waves the level entities play, by file name: the collect sounds of the nine pickup kinds
// and the water splash, the anvil's charge and fall and the pizza oven's barrage, short chirps;
// and the seamless loops of the moving enemies and machines.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> DemoEntitySounds();

// The demo level's ambient loop: a soft, slowly swelling hum of 4 seconds that loops whole.
extern const char* const kDemoAmbientWave;
std::vector<std::uint8_t> DemoAmbientSound();
