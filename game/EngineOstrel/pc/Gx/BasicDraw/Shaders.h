#pragma once
// BasicDraw's shader pair, embedded in the program (GLSL source stands where compiled
// bytecode would). Static data: usable before BasicDraw's global initialisation.

#include <cstddef>

namespace Ostrel::BasicDraw {

struct ShaderBlob {
    const char* data;
    std::size_t size;
};

// Vertex stage: world = (POSITION, 1) dotted with the three INSTANCE_XFM rows; view = world
// through cViewXfm; clip = cProjectionMatrix rows dotted with (view, 1); colour = COLOR x
// INSTANCE_COLOR. Constant buffer 0 (112 bytes): cProjectionMatrix (4 rows), cViewXfm (3 rows).
ShaderBlob VertexShader();
// Pixel stage: the slot-0 texture sampled at the texture coordinate, times the colour.
ShaderBlob PixelShader();

}  // namespace Ostrel::BasicDraw
