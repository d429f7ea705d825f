#pragma once
// The look and sound of each theme of the campaign's levels: the colours of its floors,
// platforms, walls and trim, its sky, the pattern of its texture, the effect its emitters show
// (from a particle bank its levels load) and the notes of its ambient hum.

#include <cstdint>
#include <string>
#include <vector>

#include "models/DemoShapes.h"

enum class CoursePattern { Tiles, Planks, Stripes, Dots, Bricks, Grid, Waves, Stones };

struct CourseTheme {
    const char* name;
    DemoColour floor, platform, wall, trim, sky;
    CoursePattern pattern;
    const char* effect;
    std::vector<float> hum;  // Hz, 0 a rest
};

extern const CourseTheme kMall, kCheeseMines, kArea91, kAssembly, kLabs, kGhostShip, kGraveyard;

// The theme's texture, "<name>_pattern.texture", a pale pattern that the colours tint.
std::string CourseTextureName(const CourseTheme& theme);
std::vector<std::uint8_t> CourseTexture(const CourseTheme& theme);
// The theme's looping ambient hum and its file name.
std::string CourseHumName(const CourseTheme& theme);
std::vector<std::uint8_t> CourseHum(const CourseTheme& theme);
