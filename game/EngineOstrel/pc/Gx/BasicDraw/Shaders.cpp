/*
 * Holds the GLSL vertex and pixel stages and hands each out as a pointer and length into static
 * storage, so callers have nothing to free.
 */
#include "Gx/BasicDraw/Shaders.h"

namespace Ostrel::BasicDraw {

namespace {

// Input names are a semantic with its index, POSITION0 for POSITION 0, matching the element
// descriptions the input layouts are made from. The uniform block takes 7 rows of 16 bytes, 112 in
// all, projection first.
constexpr char kVertexShader[] = R"(#version 330 core
layout(std140) uniform VS_CB0 {
    vec4 cProjectionMatrix[4];
    vec4 cViewXfm[3];
};
in vec3 POSITION0;
in vec2 TEXCOORD0;
in vec4 COLOR0;
in vec4 INSTANCE_XFM0;
in vec4 INSTANCE_XFM1;
in vec4 INSTANCE_XFM2;
in float INSTANCE_TEXSLICE0;
in vec4 INSTANCE_COLOR0;
out vec2 texCoord;
out vec4 colour;
void main() {
    vec4 position = vec4(POSITION0, 1.0);
    vec4 world = vec4(dot(position, INSTANCE_XFM0), dot(position, INSTANCE_XFM1), dot(position, INSTANCE_XFM2), 1.0);
    vec4 view = vec4(dot(world, cViewXfm[0]), dot(world, cViewXfm[1]), dot(world, cViewXfm[2]), 1.0);
    gl_Position = vec4(dot(view, cProjectionMatrix[0]), dot(view, cProjectionMatrix[1]),
                       dot(view, cProjectionMatrix[2]), dot(view, cProjectionMatrix[3]));
    texCoord = TEXCOORD0;
    colour = COLOR0 * INSTANCE_COLOR0;
}
)";

constexpr char kPixelShader[] = R"(#version 330 core
uniform sampler2D PS_TEX0;
in vec2 texCoord;
in vec4 colour;
out vec4 target;
void main() {
    target = texture(PS_TEX0, texCoord) * colour;
}
)";

}  // namespace

ShaderBlob VertexShader()
{
    // The size leaves out the literal's terminating zero.
    return {kVertexShader, sizeof kVertexShader - 1};
}

ShaderBlob PixelShader()
{
    return {kPixelShader, sizeof kPixelShader - 1};
}

}  // namespace Ostrel::BasicDraw
