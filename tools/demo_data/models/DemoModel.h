#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/MeshWriter.h"

// Writes "demo.model", a cube in one material, into the folder.
void WriteDemoModel(const std::string& folder);
// A box of that centre and half size, with a colour per face, normals and texture coordinates;
// its triangles face outwards.
tools::MeshInput DemoBox(const std::array<float, 3>& centre, const std::array<float, 3>& half);
// "demo_white": an untextured white material drawn from the front.
std::vector<std::uint8_t> DemoWhiteMaterial();
